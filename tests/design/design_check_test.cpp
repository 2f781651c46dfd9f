#include "design/design_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/finished_design.h"

namespace kelvoran::testing {
namespace {

std::vector<std::string> Lines(const DesignCheck& check) {
  std::vector<std::string> lines{ExpectedPulseLine(check)};
  for (const Finding& finding : check.findings()) lines.push_back(FindingLine(check, finding));
  return lines;
}

struct CheckedDesign {
  const char* type;
  float volts;
  float seconds;
  float tolerance;
  std::vector<std::string> lines;  // the expected pulse, then every finding
};

// Both forms, 3 to 80 V, every capacitor band and tolerance series; the
// comment gives the parts the computation picks.
const std::vector<CheckedDesign> kCheckedDesigns{
    // 2N918, 715 ohm, 100 pF: nothing but the short pulse.
    {"N",
     3,
     5e-8f,
     1,
     {"Expected pulse with these parts: 5.75E-08 Sec (+15%)",
      "Pulses under 10 microseconds: switching delays and the trigger dominate"}},
    // The worked example: 2N5089, 15K, .1 uF.
    {"N",
     12,
     0.001f,
     5,
     {"Expected pulse with these parts: .0011 Sec (+10%)",
      "Q2 base-emitter reverse 11.2 V, rated 3 V: add 1N4148 in series, 22K B-E"}},
    // 2N3904, 1.5K, 1000 pF.
    {"N",
     40,
     1e-6f,
     10,
     {"Expected pulse with these parts: 1.06E-06 Sec (+6%)",
      "Q2 base-emitter reverse 39.2 V, rated 6 V: add 1N4148 in series, 22K B-E",
      "2N3904 C-E peak 40.0 V, rated 40 V: use a higher-voltage transistor",
      "R2 dissipates 1.03 W: use a resistor rated 2 W or more",
      "Pulses under 10 microseconds: switching delays and the trigger dominate"}},
    // 2N3906, 15K, 100 uF.
    {"P",
     -80,
     1,
     5,
     {"Expected pulse with these parts: 1.05 Sec (+5%)",
      "Q2 base-emitter reverse 79.2 V, rated 5 V: add 1N4148 in series, 22K B-E",
      "2N3906 C-E peak 80.0 V, rated 40 V: use a higher-voltage transistor",
      "2N3906 C-B peak 42.5 V, rated 40 V: use a higher-voltage transistor",
      "R2 dissipates 0.42 W: use a resistor rated 1/2 W or more"}},
    // MPSA56, 7.15K, .01 uF: no finding at all.
    {"P", -3, 5e-5f, 1, {"Expected pulse with these parts: .0000575 Sec (+15%)"}},
    // 2N5089, 6.8K, 1 uF: just past the base's rating.
    {"N",
     5,
     5e-3f,
     10,
     {"Expected pulse with these parts: .00551 Sec (+10%)",
      "Q2 base-emitter reverse 4.2 V, rated 3 V: add 1N4148 in series, 22K B-E"}},
    // 2N5087, 6.8K, 10 uF: the remedy's timing runs short with this R2.
    {"P",
     -15,
     0.05f,
     5,
     {"Expected pulse with these parts: .0494 Sec (-1%)",
      "Q2 base-emitter reverse 14.2 V, rated 3 V: add 1N4148 in series, 22K B-E"}},
    // 2N3906, 1000 uF: electrolytic.
    {"N",
     20,
     5,
     5,
     {"Expected pulse with these parts: 4.88 Sec (-2%)",
      "Q2 base-emitter reverse 19.2 V, rated 6 V: add 1N4148 in series, 22K B-E",
      "C1 is electrolytic: its leakage can shorten a pulse this long"}},
    // 2N3906, 15K, 10000 uF: C-B stays below its margin at 60 V.
    {"P",
     -60,
     100,
     10,
     {"Expected pulse with these parts: 105 Sec (+5%)",
      "Q2 base-emitter reverse 59.2 V, rated 5 V: add 1N4148 in series, 22K B-E",
      "2N3906 C-E peak 60.0 V, rated 40 V: use a higher-voltage transistor",
      "C1 is electrolytic: its leakage can shorten a pulse this long"}},
    // 15 ohm R2 at 80 V: beyond every common resistor rating.
    {"P",
     -80,
     1e-9f,
     5,
     {"Expected pulse with these parts: 1.05E-09 Sec (+5%)",
      "Q2 base-emitter reverse 79.2 V, rated 5 V: add 1N4148 in series, 22K B-E",
      "2N3906 C-E peak 80.0 V, rated 40 V: use a higher-voltage transistor",
      "2N3906 C-B peak 42.5 V, rated 40 V: use a higher-voltage transistor",
      "R2 dissipates 419.23 W: more than a 50 W resistor can take",
      "Pulses under 10 microseconds: switching delays and the trigger dominate"}},
    // 2N5089 at 3.6 V: the base's reverse 2.8 V is within its 3 V rating.
    {"N", 3.6f, 1e-4f, 10, {"Expected pulse with these parts: .000117 Sec (+17%)"}},
};

TEST(DesignCheckTest, FindingsOfFinishedDesigns) {
  for (const CheckedDesign& entry : kCheckedDesigns) {
    const MonostableDesign design =
        FinishedDesign(entry.type, entry.volts, entry.seconds, entry.tolerance);
    const std::vector<std::string> lines = Lines(CheckDesign(design));
    EXPECT_EQ(lines, entry.lines) << entry.type << " " << entry.volts << " V " << entry.seconds
                                  << " s " << entry.tolerance << " %";
    for (const std::string& line : lines) EXPECT_LE(line.size(), 74u) << line;
  }
}

TEST(DesignCheckTest, FiguresAreNumbers) {
  const DesignCheck check = CheckDesign(FinishedDesign("P", -80, 1, 5));
  EXPECT_TRUE(check.baseRemedyAdvised);
  EXPECT_EQ(check.transistorPart, "2N3906");
  // ln((2 * 80 - 1.45) / (80 - 1.2)) * 15K * 100 uF
  EXPECT_NEAR(check.expectedPulseSeconds, 1.04874, 1e-5);
  EXPECT_EQ(check.pulseDifferencePercent, 5);
  ASSERT_EQ(check.findings().size(), 4u);
  const Finding& base = check.findings()[0];
  EXPECT_EQ(base.kind, FindingKind::kBaseEmitterReverse);
  EXPECT_FLOAT_EQ(base.figure, 79.2f);
  EXPECT_EQ(base.limit, 5.0f);
  const Finding& collectorBase = check.findings()[2];
  EXPECT_EQ(collectorBase.kind, FindingKind::kCollectorBasePeak);
  EXPECT_FLOAT_EQ(collectorBase.figure, 80.7f / 2 + 2.2f);  // with the remedy
  const Finding& power = check.findings()[3];
  EXPECT_EQ(power.kind, FindingKind::kTimingResistorPower);
  EXPECT_NEAR(power.figure, 79.3 * 79.3 / 15000, 1e-5);
  EXPECT_EQ(power.limit, 0.5f);

  // Without the remedy the timing follows ln((2V - 0.75) / (V - 0.65)).
  const DesignCheck plain = CheckDesign(FinishedDesign("P", -3, 5e-5f, 1));
  EXPECT_FALSE(plain.baseRemedyAdvised);
  EXPECT_NEAR(plain.expectedPulseSeconds, 0.8038124 * 7150 * 1e-8, 1e-10);
}

// A design record with only what the check reads set.
MonostableDesign Record(std::string part, float volts, float seconds, float timingResistor,
                        float capacitor) {
  return MonostableDesign{.designType = std::string(1, 'N'),
                          .supplyVolts = volts,
                          .pulseSeconds = seconds,
                          .transistorPart = std::move(part),
                          .timingCapacitor = capacitor,
                          .standardCollectorResistor = 10000,
                          .standardTimingResistor = timingResistor,
                          .startOver = {}};
}

std::vector<FindingKind> Kinds(const MonostableDesign& design) {
  const DesignCheck check = CheckDesign(design);
  std::vector<FindingKind> kinds;
  for (const Finding& finding : check.findings()) kinds.push_back(finding.kind);
  return kinds;
}

TEST(DesignCheckTest, LimitsThemselvesPass) {
  using enum FindingKind;
  // 3.8 V leaves the base exactly at its 3 V rating.
  EXPECT_EQ(Kinds(Record("2N5089", 3.8f, 1e-3f, 15000, 1e-7f)), std::vector<FindingKind>{});
  EXPECT_EQ(Kinds(Record("2N5089", 3.9f, 1e-3f, 15000, 1e-7f)),
            std::vector<FindingKind>{kBaseEmitterReverse});
  // 36 V is exactly 90 % of the 2N3906's 40 V.
  EXPECT_EQ(Kinds(Record("2N3906", 36, 1e-3f, 15000, 1e-7f)),
            std::vector<FindingKind>{kBaseEmitterReverse});
  EXPECT_EQ(Kinds(Record("2N3906", 36.5f, 1e-3f, 15000, 1e-7f)),
            (std::vector<FindingKind>{kBaseEmitterReverse, kCollectorEmitterPeak}));
  // 2.3 V across R2: 1/4 W lies between 21.2 and 21 ohm.
  EXPECT_EQ(Kinds(Record("2N918", 3, 1e-3f, 21.2f, 1e-7f)), std::vector<FindingKind>{});
  EXPECT_EQ(Kinds(Record("2N918", 3, 1e-3f, 21, 1e-7f)),
            std::vector<FindingKind>{kTimingResistorPower});
  // 10 us itself times; 1000 uF itself is electrolytic.
  EXPECT_EQ(Kinds(Record("2N918", 3, 1e-5f, 15000, 1e-9f)), std::vector<FindingKind>{});
  EXPECT_EQ(Kinds(Record("2N918", 3, 9.99e-6f, 15000, 1e-9f)),
            std::vector<FindingKind>{kShortPulse});
  EXPECT_EQ(Kinds(Record("2N918", 3, 2, 15000, 1e-3f)),
            std::vector<FindingKind>{kElectrolyticLeakage});
  EXPECT_EQ(Kinds(Record("2N918", 3, 2, 15000, 9.99e-4f)), std::vector<FindingKind>{});
}

TEST(DesignCheckTest, ResistorRatingIsTheFirstThatSuffices) {
  struct Case {
    float timingResistor;
    const char* line;
  };
  // 11.3 V across R2 at 12 V.
  const Case kCases[] = {
      {256, "R2 dissipates 0.50 W: use a resistor rated 1/2 W or more"},
      {127.7f, "R2 dissipates 1.00 W: use a resistor rated 1 W or more"},
      {120, "R2 dissipates 1.06 W: use a resistor rated 2 W or more"},
      {11, "R2 dissipates 11.61 W: use a resistor rated 25 W or more"},
      {2.5f, "R2 dissipates 51.08 W: more than a 50 W resistor can take"},
  };
  for (const Case& entry : kCases) {
    const DesignCheck check = CheckDesign(Record("2N5089", 12, 1e-3f, entry.timingResistor, 1e-7f));
    ASSERT_EQ(check.findings().size(), 2u);
    EXPECT_EQ(FindingLine(check, check.findings()[1]), entry.line);
  }
}

}  // namespace
}  // namespace kelvoran::testing
