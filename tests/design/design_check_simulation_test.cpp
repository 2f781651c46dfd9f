// The design check against the circuit simulator: every design's netlist runs
// in ngspice, and what the simulation shows must be what the check says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "design/design_check.h"
#include "design/spice_netlist.h"
#include "design/transistor_ratings.h"
#include "support/finished_design.h"
#include "support/ngspice_runner.h"

namespace kelvoran::testing {
namespace {

namespace fs = std::filesystem;

// Member order follows the arguments of FinishedDesign; volts is negative for the "P" type.
struct Entered {
  const char* type;
  float volts;
  float seconds;
  float tolerance;
};

// Both forms, every transistor, 3 to 80 V, 100 us to 1 s, every tolerance.
constexpr Entered kDesigns[] = {
    {"N", 3, 1e-4f, 1},     {"N", 3, 0.47f, 10},     {"N", 3.6f, 2.2e-3f, 5},
    {"N", 5, 1e-4f, 5},     {"N", 5, 0.1f, 1},       {"N", 9, 3.3e-4f, 10},
    {"N", 12, 1e-3f, 5},    {"N", 12, 0.68f, 1},     {"N", 15, 4.7e-2f, 10},
    {"N", 20, 1.5e-4f, 1},  {"N", 24, 0.01f, 5},     {"N", 30, 0.22f, 10},
    {"N", 40, 1e-4f, 5},    {"N", 40, 1, 1},         {"P", -3, 1e-4f, 5},
    {"P", -3, 0.33f, 1},    {"P", -5, 6.8e-3f, 10},  {"P", -12, 1.2e-4f, 1},
    {"P", -15, 1, 5},       {"P", -24, 4.7e-4f, 10}, {"P", -36, 0.15f, 5},
    {"P", -40, 2.2e-2f, 1}, {"P", -50, 1e-3f, 10},   {"P", -66, 1e-4f, 5},
    {"P", -66, 0.56f, 1},   {"P", -80, 1, 5},        {"P", -80, 3.3e-3f, 10},
};

// Relative, not in seconds: for an expected 1 ms the simulated pulse may lie 50 us to either side.
constexpr double kPulseTolerance = 0.05;
// The share of a voltage rating a peak may reach before a finding is required: 36 V for a 40 V
// rating.
constexpr double kRatingMargin = 0.9;
constexpr int kParallelRuns = 8;

// Labels failure messages, for example "N, 12 V, 0.001 s, 5 %".
std::string Described(const Entered& entered) {
  std::ostringstream text;
  text << entered.type << ", " << entered.volts << " V, " << entered.seconds << " s, "
       << entered.tolerance << " %";
  return text.str();
}

// The temporary stream closes at the end of its statement, so the text is flushed before the path
// is returned and the simulator opens the file. An existing file of that name is overwritten.
fs::path Write(const fs::path& file, const std::string& text) {
  std::ofstream(file) << text;
  return file;
}

// Searches findings() only; what the check puts in notes() does not count.
bool Gives(const DesignCheck& check, FindingKind kind) {
  return std::ranges::any_of(check.findings(),
                             [&](const Finding& finding) { return finding.kind == kind; });
}

// A simulated peak and the findings that account for it when it passes its
// share of a rating.
struct PeakRule {
  const char* measure;
  // A pointer to member lets one table serve every transistor: the rule names which rating to
  // read, and the part is looked up later.
  float TransistorRatings::*rating;
  double share;
  // Any one of these kinds is enough.
  std::vector<FindingKind> accountedBy;
};

// The base-emitter rule must stay last, because the simulation test picks it out with back() for
// the circuit as drawn.
const std::vector<PeakRule> kPeakRules{
    {"q1_ce_peak",
     &TransistorRatings::collectorEmitterVolts,
     kRatingMargin,
     {FindingKind::kCollectorEmitterPeak}},
    {"q2_ce_peak",
     &TransistorRatings::collectorEmitterVolts,
     kRatingMargin,
     {FindingKind::kCollectorEmitterPeak}},
    // Q1's collector-base swing is its collector-emitter swing, which the C-E
    // line names (every part's Vcbo is at least its Vceo).
    {"q1_cb_peak",
     &TransistorRatings::collectorBaseVolts,
     kRatingMargin,
     {FindingKind::kCollectorEmitterPeak, FindingKind::kCollectorBasePeak}},
    {"q2_cb_peak",
     &TransistorRatings::collectorBaseVolts,
     kRatingMargin,
     {FindingKind::kCollectorBasePeak}},
    // A reverse-biased base-emitter junction is sound up to its rating.
    {"q2_be_reverse_peak",
     &TransistorRatings::emitterBaseVolts,
     1.0,
     {FindingKind::kBaseEmitterReverse}},
};

// Works in one direction: a peak over its limit needs a matching finding, but a finding without
// such a peak is not reported here. A fatal assertion leaves only this function, so the caller
// goes on to its next step.
void ExpectPeaksAccountedFor(const Entered& entered, const DesignCheck& check, const SpiceRun& run,
                             const std::vector<PeakRule>& rules) {
  // Ratings are those of the computed transistor, not of a replacement the advice may name.
  const TransistorRatings* ratings = RatingsOf(check.transistorPart);
  ASSERT_NE(ratings, nullptr) << check.transistorPart;
  for (const PeakRule& rule : rules) {
    const std::optional<double> peak = run.Measure(rule.measure);
    ASSERT_TRUE(peak.has_value()) << Described(entered) << ": no " << rule.measure << " in "
                                  << run.output;
    // With a 40 V collector-emitter rating the limit is 0.9 * 40 = 36 V; for a 3 V emitter-base
    // rating the share is 1.0 and the limit stays 3 V.
    const double limit = rule.share * (*ratings.*rule.rating);
    // A peak exactly on the limit still passes.
    if (*peak <= limit) continue;
    bool accounted = false;
    for (FindingKind kind : rule.accountedBy) accounted = accounted || Gives(check, kind);
    EXPECT_TRUE(accounted) << Described(entered) << ": " << rule.measure << " " << *peak
                           << " V passes " << limit << " V, which the check does not give; "
                           << run.netlist;
  }
}

// The voltage a finding names and the peak the simulation reports for it.
struct FigureRule {
  FindingKind kind;
  const char* measure;
  bool asDrawn;  // measured on the circuit without the remedy
};

// The reverse swing of the base is read from the circuit without the remedy, because the remedy
// exists to hold that swing down. The two collector figures come from the circuit with it fitted.
constexpr FigureRule kFigureRules[] = {
    {FindingKind::kBaseEmitterReverse, "q2_be_reverse_peak", true},
    {FindingKind::kCollectorEmitterPeak, "q1_ce_peak", false},
    {FindingKind::kCollectorBasePeak, "q2_cb_peak", false},
};
// Bounds the ratio of figure to peak: a stated 11.3 V accepts simulated peaks from about 10.3 to
// 12.6 V.
constexpr double kFigureTolerance = 0.1;

// Starts from the findings, so this covers the opposite direction to the peak rules: a stated
// voltage has to show up in the simulation. Kinds without a figure rule are passed over.
void ExpectFiguresSimulated(const Entered& entered, const DesignCheck& check,
                            const SpiceRun& checked, const SpiceRun& asDrawn) {
  for (const Finding& finding : check.findings()) {
    for (const FigureRule& rule : kFigureRules) {
      if (rule.kind != finding.kind) continue;
      const SpiceRun& run = rule.asDrawn ? asDrawn : checked;
      const std::optional<double> peak = run.Measure(rule.measure);
      ASSERT_TRUE(peak.has_value()) << run.output;
      EXPECT_NEAR(finding.figure / *peak, 1, kFigureTolerance)
          << Described(entered) << ": the check says " << finding.figure << " V, " << rule.measure
          << " is " << *peak << " V; " << run.netlist;
    }
  }
}

// Writes all netlists first, runs them as one batch, then compares each result with its check.
// Checks and runs are matched by position alone, so the order of the pushes matters.
TEST(DesignCheckSimulation, NgspiceAgreesWithTheCheck) {
  const std::optional<fs::path> ngspice = FindNgspice();
  // A missing simulator fails the test instead of skipping it.
  ASSERT_TRUE(ngspice.has_value())
      << "ngspice is not installed: scripts/install-dependencies.sh --test installs it";

  // The netlists are not deleted afterwards, so a file named in a failure message can be opened
  // and run again.
  const fs::path folder = KELVORAN_SPICE_DIR;
  fs::create_directories(folder);
  std::vector<DesignCheck> checks;
  std::vector<fs::path> netlists;
  for (const Entered& entered : kDesigns) {
    const MonostableDesign design =
        FinishedDesign(entered.type, entered.volts, entered.seconds, entered.tolerance);
    checks.push_back(CheckDesign(design));
    // Names must differ between designs, or one netlist would overwrite another. The sign of the
    // supply is dropped because the type letter already separates the forms: "N_12V_0.001s_5pct".
    std::ostringstream name;
    name << entered.type << "_" << std::fabs(entered.volts) << "V_" << entered.seconds << "s_"
         << entered.tolerance << "pct";
    // The circuit the check's figures are for, and the one the schematic draws.
    netlists.push_back(Write(folder / (name.str() + ".cir"), SpiceNetlist(design)));
    netlists.push_back(Write(folder / (name.str() + "_as_drawn.cir"),
                             SpiceNetlist(design, {.fitBaseRemedy = false})));
  }
  // Results are taken to come back in the order of netlists, whatever order the parallel runs
  // finish in.
  const std::vector<SpiceRun> runs = RunNgspice(*ngspice, netlists, kParallelRuns);

  for (std::size_t index = 0; index < checks.size(); ++index) {
    const Entered& entered = kDesigns[index];
    const DesignCheck& check = checks[index];
    // Two netlists were pushed per design, so design 1 owns runs 2 and 3: the remedied circuit
    // first, then the one as drawn.
    const SpiceRun& checked = runs[2 * index];
    const SpiceRun& asDrawn = runs[2 * index + 1];
    // A failed run ends the whole test here, since its measurements would mean nothing.
    ASSERT_EQ(checked.exitStatus, 0) << checked.output;
    ASSERT_EQ(asDrawn.exitStatus, 0) << asDrawn.output;

    const std::optional<double> pulse = checked.Measure("pulse_width");
    ASSERT_TRUE(pulse.has_value()) << Described(entered) << ": no pulse in " << checked.output;
    const double expected = check.expectedPulseSeconds;
    // Comparing the ratio with 1 applies the same relative tolerance to pulses from 100 us to 1 s.
    EXPECT_NEAR(*pulse / expected, 1, kPulseTolerance)
        << Described(entered) << ": simulated " << *pulse << " s, expected " << expected << " s; "
        << checked.netlist;

    // All five peak rules apply to the circuit with the remedy; the circuit as drawn is held only
    // to the last one.
    ExpectPeaksAccountedFor(entered, check, checked, kPeakRules);
    // The base's swing as drawn is what the remedy is for.
    ExpectPeaksAccountedFor(entered, check, asDrawn, {kPeakRules.back()});
    ExpectFiguresSimulated(entered, check, checked, asDrawn);
  }
}

}  // namespace
}  // namespace kelvoran::testing
