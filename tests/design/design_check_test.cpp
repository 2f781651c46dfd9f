#include "design/design_check.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/finished_design.h"

namespace kelvoran::testing {
namespace {

// What the design screen shows from row 19: the expected pulse (or why there
// is none), then every other finding.
std::vector<std::string> Lines(const DesignCheck& check) {
  std::vector<std::string> lines{ExpectedPulseLine(check)};
  for (const Finding& finding : FindingsBelowPulse(check)) {
    lines.push_back(FindingLine(check, finding));
  }
  return lines;
}

struct CheckedDesign {
  const char* type;
  float volts;
  float seconds;
  float tolerance;
  std::vector<std::string> lines;
};

// Both forms, every transistor, every capacitor band and tolerance series;
// the comment gives the parts the computation picks.
const std::vector<CheckedDesign> kCheckedDesigns{
    // The worked example: 2N5089, 15K, .1 uF; the base resistor takes a tenth
    // of R2's current.
    {"N",
     12,
     0.001f,
     5,
     {"Expected pulse with these parts: .0011 Sec (+10%)",
      "Q2 base reverse 11.3 V, rated 3 V: 1N4148 cathode to base, 10K B-E",
      "C1 works at 10.7 V: use a capacitor rated 16 V or more"}},
    // 2N3906, 15K, 1 nF at 80 V: both transistors past their ratings, the
    // 2N5401 named and the check redone with it.
    {"P",
     -80,
     1e-3f,
     5,
     {"Expected pulse with these parts: .00105 Sec (+5%)",
      "Q2 base reverse 79.3 V, rated 5 V: 1N4148 anode to base, 1.2K B-E",
      "Q1 C-E 80.0 V, C-B 80.0 V; 2N3906 rated 40, 40 V: use 2N5401 for both",
      "Q2 C-E 40.3 V, C-B 40.7 V; 2N3906 rated 40, 40 V: use 2N5401 for both",
      "R2 dissipates 0.41 W: use a resistor rated 1/2 W or more",
      "C1 works at 78.7 V: use a capacitor rated 100 V or more"}},
    // 1 ns: nothing times that fast; no number, and the reason.
    {"N",
     3,
     1e-9f,
     5,
     {"Will not time: under 500 ns the 2N918's own switching sets the pulse",
      "R2 dissipates 0.37 W: use a resistor rated 1/2 W or more",
      "C1 works at 2.3 V: use a capacitor rated 6.3 V or more"}},
    // 3000 s: the base resistor scaled to R2 (the fixed 22K stopped Q2); the
    // electrolytic's worst leakage leaves no pulse to state.
    {"N",
     12,
     3000,
     5,
     {"Expected pulse with these parts: 3160 Sec (+5%)",
      "Q2 base reverse 11.3 V, rated 3 V: 1N4148 cathode to base, 270K B-E",
      "C1 leaks up to 3.21 mA: no sure pulse then; buy one leaking under 3.86 uA",
      "C1 works at 10.7 V, reversed 1.0 V: bipolar electrolytic, 16 V or more"}},
    // 13.6 us at 71.43 V: Q1 cannot take all of R2's current through C1 at
    // first, so the pulse starts out of saturation and comes out longer.
    {"P",
     -71.43f,
     13.6e-6f,
     5,
     {"Expected pulse with these parts: .0000146 Sec (+7%)",
      "Q2 base reverse 70.7 V, rated 5 V: 1N4148 anode to base, 180\xEA B-E",
      "Q1 C-E 71.4 V, C-B 71.4 V; 2N3906 rated 40, 40 V: use 2N5401 for both",
      "Q2 C-E 36.1 V, C-B 36.4 V; 2N3906 rated 40, 40 V: use 2N5401 for both",
      "R2 dissipates 2.46 W: use a resistor rated 3 W or more",
      "C1 works at 70.1 V: use a capacitor rated 100 V or more"}},
    // MPSA56, 7.15K, .01 uF: its junctions add to C1.
    {"P",
     -3,
     5e-5f,
     1,
     {"Expected pulse with these parts: .0000582 Sec (+16%)",
      "C1 works at 2.3 V: use a capacitor rated 6.3 V or more"}},
    // 2N3904 at 20 V, 1000 uF: a leakage the pulse survives, by a number.
    {"N",
     20,
     5,
     5,
     {"Expected pulse with these parts: 4.88 Sec (-2%)",
      "Q2 base reverse 19.3 V, rated 6 V: 1N4148 cathode to base, 2.2K B-E",
      "C1 leaks up to 561 uA: 3.4 s then; buy one leaking under 44.6 uA",
      "C1 works at 18.7 V, reversed 1.2 V: bipolar electrolytic, 25 V or more"}},
    // 2N5087 at 4 V, 2 us: too fast for the remedy, and the base so little
    // past its rating that the circuit as drawn still times, a little short.
    {"P",
     -4,
     2e-6f,
     1,
     {"Pulse uncertain, none to 2.39 us: Q2's base breaks down a little",
      "Q2 base reverse 3.3 V, rated 3 V: it breaks down, no remedy suits it",
      "C1 works at 3.3 V: use a capacitor rated 6.3 V or more"}},
    // 2N3904 at 15.33 V, 5.49 us: so near its shortest pulse that a trigger
    // of 8 % of the pulse does not fire it in simulation.
    {"N",
     15.33f,
     5.49e-6f,
     10,
     {"Pulse uncertain, none to 6.56 us: so near 5 us a short trigger may fail",
      "Q2 base reverse 14.6 V, rated 6 V: 1N4148 cathode to base, 3.9K B-E",
      "C1 works at 14.0 V: use a capacitor rated 16 V or more"}},
    // At 12 V it breaks down hard: no number.
    {"P",
     -12,
     2e-6f,
     1,
     {"Will not time: under 3 us the 2N5087's own switching sets the pulse",
      "Q2 base reverse 11.3 V, rated 3 V: it breaks down, no remedy suits it",
      "C1 works at 11.4 V: use a capacitor rated 16 V or more"}},
    // 2N918 at 3 V, 2000 s: R2 leaves Q2 too little current to rest.
    {"N",
     3,
     2000,
     5,
     {"Will not time: R2 gives Q2 7.83 uA of base current, it needs 32.1 uA",
      "C1 works at 2.3 V, reversed 0.6 V: bipolar electrolytic, 6.3 V or more"}},
    // P -37.87 V 32600 s: R2 leaves Q2 a little less than it needs; the
    // circuit may time or not.
    {"P",
     -37.87f,
     32600,
     5,
     {"Pulse uncertain, none to 33823 s: R2 gives Q2 6.99 uA, it needs 8.55 uA",
      "Q2 base reverse 37.1 V, rated 5 V: 1N4148 anode to base, 820K B-E",
      "Q1 C-E 37.9 V, C-B 37.9 V; 2N3906 rated 40, 40 V: use 2N5401 for both",
      "C1 works at 36.6 V, reversed 1.0 V: bipolar electrolytic, 50 V or more"}},
    // P -78.93 V 1.02 ms: the start asks more than twice what Q1's base allows.
    {"P",
     -78.93f,
     1.02e-3f,
     1,
     {"Will not time as computed: Q1 must take 107 mA, its base allows 49.3 mA",
      "Q2 base reverse 78.2 V, rated 5 V: 1N4148 anode to base, 120\xEA B-E",
      "Q1 C-E 78.9 V, C-B 78.9 V; 2N3906 rated 40, 40 V: use 2N5401 for both",
      "Q2 C-E 39.8 V, C-B 40.1 V; 2N3906 rated 40, 40 V: use 2N5401 for both",
      "R2 dissipates 4.11 W: use a resistor rated 5 W or more",
      "C1 works at 77.6 V: use a capacitor rated 100 V or more"}},
};

TEST(DesignCheckTest, LinesOfFinishedDesigns) {
  for (const CheckedDesign& entry : kCheckedDesigns) {
    EXPECT_EQ(Lines(FinishedResult(entry.type, entry.volts, entry.seconds, entry.tolerance).check),
              entry.lines)
        << entry.type << " " << entry.volts << " V " << entry.seconds << " s " << entry.tolerance
        << " %";
  }
}

// Over the whole input domain every line fits the screen's 74 columns and
// every finding has a row.
TEST(DesignCheckTest, EveryLineFitsItsRow) {
  for (const char* type : {"N", "P"}) {
    const float sign = type[0] == 'P' ? -1.0f : 1.0f;
    for (float volts : {3.0f, 3.8f, 9.0f, 15.0f, 15.5f, 36.5f, 40.0f, 60.0f, 80.0f}) {
      if (type[0] == 'N' && volts > 40) continue;
      for (float seconds : {1e-9f, 3e-7f, 4e-6f, 1e-5f, 1e-3f, 1.0f, 100.0f, 3000.0f, 1e5f}) {
        for (float tolerance : {1.0f, 10.0f}) {
          const DesignCheck check = FinishedResult(type, sign * volts, seconds, tolerance).check;
          const std::vector<std::string> lines = Lines(check);
          EXPECT_LE(lines.size(), 8u) << type << volts << " " << seconds;
          for (const std::string& line : lines) EXPECT_LE(line.size(), 74u) << line;
          for (const Finding& note : check.notes()) {
            EXPECT_LE(FindingLine(check, note).size(), 74u) << FindingLine(check, note);
          }
          EXPECT_LE(ExpectedPulseLineWithBand(check).size(), 74u)
              << ExpectedPulseLineWithBand(check);
        }
      }
    }
  }
}

TEST(DesignCheckTest, AdviceSaysWhatToBuild) {
  const DesignCheck check = FinishedResult("P", -80, 1e-3f, 5).check;
  EXPECT_EQ(check.transistorPart, "2N3906");
  EXPECT_EQ(check.advice.transistorPart, "2N5401");
  EXPECT_TRUE(check.advice.transistorReplaced);
  EXPECT_EQ(check.advice.baseDiodePart, "1N4148");
  EXPECT_EQ(check.advice.baseEmitterOhms, 1200);
  // ln((2 * 80 - 1.45) / (80 - 1.10 - 0.8 * share)) * 15K * (1 nF + junctions)
  ASSERT_TRUE(check.willTime());
  EXPECT_NEAR(*check.expectedPulseSeconds, 1.04844e-3, 1e-8);
  const Finding& q1 = check.findings()[1];
  EXPECT_EQ(q1.kind, FindingKind::kQ1VoltagePeaks);
  EXPECT_EQ(q1.figures[1], 80.0f);  // Q1's collector-base, about V
  EXPECT_EQ(q1.limits[1], 40.0f);

  const DesignCheck none = FinishedResult("N", 3, 1e-9f, 5).check;
  EXPECT_FALSE(none.willTime());
  EXPECT_FALSE(none.advice.baseRemedy());
  EXPECT_FALSE(none.advice.transistorReplaced);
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
  const DesignCheck check = CheckDesign(design, {});
  std::vector<FindingKind> kinds;
  for (const Finding& finding : check.findings()) kinds.push_back(finding.kind);
  return kinds;
}

TEST(DesignCheckTest, LimitsThemselvesPass) {
  using enum FindingKind;
  using Kinds_ = std::vector<FindingKind>;
  // The base reaches its 3 V rating at 3.72 V, give or take the spread of parts.
  EXPECT_EQ(Kinds(Record("2N5089", 3.68f, 1e-3f, 15000, 1e-7f)), Kinds_{kCapacitorVoltage});
  EXPECT_EQ(Kinds(Record("2N5089", 3.73f, 1e-3f, 15000, 1e-7f)),
            (Kinds_{kBaseEmitterReverse, kCapacitorVoltage}));
  // 36 V is exactly 90 % of the 2N3904's 40 V.
  EXPECT_EQ(Kinds(Record("2N3904", 36, 1e-3f, 15000, 1e-7f)),
            (Kinds_{kBaseEmitterReverse, kCapacitorVoltage}));
  EXPECT_EQ(Kinds(Record("2N3904", 36.5f, 1e-3f, 15000, 1e-7f)),
            (Kinds_{kBaseEmitterReverse, kQ1VoltagePeaks, kCapacitorVoltage}));
  // 10 us itself is no short pulse; 10 uF itself is electrolytic.
  EXPECT_EQ(Kinds(Record("2N918", 3, 1e-5f, 15000, 1e-9f)), Kinds_{kCapacitorVoltage});
  EXPECT_EQ(Kinds(Record("2N918", 3, 9.99e-6f, 15000, 1e-9f)),
            (Kinds_{kShortPulse, kCapacitorVoltage}));
  EXPECT_EQ(Kinds(Record("2N918", 3, 0.02f, 1500, 1e-5f)),
            (Kinds_{kElectrolyticLeakage, kCapacitorVoltage}));
  EXPECT_EQ(Kinds(Record("2N918", 3, 0.02f, 1500, 9.99e-6f)), Kinds_{kCapacitorVoltage});
  // The shortest pulse the part times, and just under it.
  EXPECT_NE(Kinds(Record("2N918", 3, 5e-7f, 700, 1e-9f)).front(), kSwitchingTooSlow);
  EXPECT_EQ(Kinds(Record("2N918", 3, 4.9e-7f, 700, 1e-9f)).front(), kSwitchingTooSlow);
}

// The band: every corner of the parts and the temperatures inside it, the
// corners spread by the tolerances the series and C1's kind give.
TEST(DesignCheckTest, BandSpansTheTolerancesAndTemperatures) {
  struct Case {
    const char* type;
    float volts;
    float seconds;
    float tolerance;
    // The band's edges against the expected pulse, at least and at most.
    double lowAtLeast, lowAtMost, highAtLeast, highAtMost;
  };
  const Case kCases[] = {
      // (1 - 5 %)(1 - 10 %) and 70 C; (1 + 5 %)(1 + 10 %) and 0 C.
      {"N", 12, 1e-3f, 5, 0.80, 0.84, 1.17, 1.21},
      // The 1 % series gives R2 little room, a 10 uF electrolytic C1 +/-20 %.
      {"P", -40, 0.022f, 1, 0.75, 0.79, 1.21, 1.25},
      {"P", -80, 100, 5, 0.71, 0.76, 1.26, 1.30},
  };
  for (const Case& entry : kCases) {
    SCOPED_TRACE(entry.volts);
    const DesignCheck check =
        FinishedResult(entry.type, entry.volts, entry.seconds, entry.tolerance).check;
    ASSERT_TRUE(check.band);
    const double expected = *check.expectedPulseSeconds;
    EXPECT_GE(check.band->lowSeconds / expected, entry.lowAtLeast);
    EXPECT_LE(check.band->lowSeconds / expected, entry.lowAtMost);
    EXPECT_GE(check.band->highSeconds / expected, entry.highAtLeast);
    EXPECT_LE(check.band->highSeconds / expected, entry.highAtMost);
    ASSERT_FALSE(check.notes().empty());
    EXPECT_EQ(check.notes().front().kind, FindingKind::kPulseBand);
  }
  const DesignCheck electrolytic = FinishedResult("P", -80, 100, 5).check;
  EXPECT_EQ(FindingLine(electrolytic, electrolytic.notes().front()),
            "Worst case 77.9 s to 134 s: R2 +/-5%, C1 +/-20%, 0 to 70 C");
  EXPECT_EQ(ExpectedPulseLineWithBand(electrolytic),
            "Expected pulse with these parts: 105 Sec (+5%), worst -22..+34%");
}

// Where the law is less sure the band takes it to lie further off, and its
// line says how far: near the part's shortest pulse, where the switching
// adds to the pulse, and under 6 V.
TEST(DesignCheckTest, BandWidensWhereTheLawIsLessSure) {
  struct Case {
    float volts;
    float seconds;
    const char* line;
  };
  const Case kCases[] = {
      {12, 5e-6f, "Worst case 4.14 us to 6.1 us: R2 +/-5%, C1 +/-10%, 0-70 C, law -1.5/+5%"},
      {5.5f, 1e-3f, "Worst case 936 us to 1.44 ms: R2 +/-5%, C1 +/-10%, 0-70 C, law -4/+2%"},
      {3, 20, "Worst case 16.9 s to 31.4 s: R2 +/-5%, C1 +/-20%, 0-70 C, law -4/+2%"},
  };
  for (const Case& entry : kCases) {
    const DesignCheck check = FinishedResult("N", entry.volts, entry.seconds, 5).check;
    ASSERT_TRUE(check.willTime()) << entry.volts;
    ASSERT_TRUE(check.band) << entry.volts;
    EXPECT_EQ(FindingLine(check, check.notes().front()), entry.line);
  }
  // Where R2 at the top of its tolerance would starve a cold Q2, the band
  // starts where it no longer does.
  const DesignCheck warmer = FinishedResult("N", 13.5f, 53600, 5).check;
  ASSERT_TRUE(warmer.band);
  EXPECT_EQ(warmer.bandAssumptions.coldestCelsius, 5);
  EXPECT_EQ(FindingLine(warmer, warmer.notes().front()),
            "Worst case 38142 s to 70380 s: R2 +/-5%, C1 +/-20%, 5 to 70 C");
  const DesignCheck none = FinishedResult("N", 3, 1e-9f, 5).check;
  EXPECT_FALSE(none.band);
  EXPECT_FALSE(none.closerTimingResistor);
  EXPECT_FALSE(none.recoverySeconds);
  EXPECT_TRUE(none.notes().empty());
}

// The closer R2, the series value nearest the R2 that gives the asked pulse,
// is named only where it times with the same advice and brings the pulse at
// least 2 % nearer.
TEST(DesignCheckTest, CloserResistorOnlyWhereItComesNearer) {
  const DesignResult result = FinishedResult("N", 12, 1e-3f, 5);
  const DesignCheck& check = result.check;
  ASSERT_TRUE(check.closerTimingResistor);
  EXPECT_EQ(check.closerTimingResistor->ohms, 13000);
  EXPECT_EQ(check.closerTimingResistor->differencePercent, -5);
  EXPECT_EQ(FindingLine(check, check.notes()[1]),
            "R2 13K from the same series instead gives 953 us (-5%)");

  // A series in which the value is the nearest to the R2 the check looks for
  // (about 13.6K here); none for 0.
  const auto seriesOf = [](float ohms) {
    return ohms > 0 ? SeriesValues{{1, ohms}} : SeriesValues{};
  };
  struct Case {
    float closer;
    const char* why;
  };
  const Case kNotNamed[] = {
      {15000, "the computed R2 itself"},
      {16000, "further from the asked pulse"},
      {14800, "+8.5 % against +10.4 %: under 2 % nearer"},
      {0, "none in the series"},
      {50, "R2 would need a stronger resistor"},
  };
  for (const Case& entry : kNotNamed) {
    EXPECT_FALSE(CheckDesign(result.design, seriesOf(entry.closer)).closerTimingResistor)
        << entry.why;
  }
  const DesignCheck nearer = CheckDesign(result.design, seriesOf(14600));  // +7.4 %
  ASSERT_TRUE(nearer.closerTimingResistor);
  EXPECT_EQ(nearer.closerTimingResistor->ohms, 14600);
  // A series cut short by a damaged record below the R2 offers none.
  EXPECT_FALSE(CheckDesign(result.design, {{1, 13000}, true}).closerTimingResistor);
}

// The recovery: five time constants of R1 and C1 at the top of their
// tolerance, after the part's own switching; the shortest trigger period adds
// the longest pulse.
TEST(DesignCheckTest, RecoveryIsC1RechargingThroughR1) {
  const DesignCheck check = FinishedResult("N", 12, 1e-3f, 5).check;
  ASSERT_TRUE(check.recoverySeconds);
  // 5 x 12K x 1.05 x 0.1 uF x 1.1, and the 2N5089's 1.5 us.
  EXPECT_NEAR(*check.recoverySeconds, 5 * 12000 * 1.05 * 1e-7 * 1.1 + 1.5e-6, 1e-9);
  EXPECT_EQ(FindingLine(check, check.notes().back()),
            "C1 recharges 6.93 ms after a pulse: trigger at most once every 8.23 ms");
}

TEST(DesignCheckTest, ResistorRatingIsTheFirstThatSuffices) {
  struct Case {
    float timingResistor;
    const char* line;
  };
  // 10.8 V across R2 at 12 V with the remedy (its rest, and a margin).
  const Case kCases[] = {
      {233, "R2 dissipates 0.50 W: use a resistor rated 1/2 W or more"},
      {116.2f, "R2 dissipates 1.00 W: use a resistor rated 1 W or more"},
      {108.5f, "R2 dissipates 1.07 W: use a resistor rated 2 W or more"},
      {9.95f, "R2 dissipates 11.66 W: use a resistor rated 25 W or more"},
      {2.15f, "R2 dissipates 53.95 W: more than a 50 W resistor can take"},
  };
  for (const Case& entry : kCases) {
    const DesignCheck check =
        CheckDesign(Record("2N5089", 12, 1e-3f, entry.timingResistor, 1e-7f), {});
    bool found = false;
    for (const Finding& finding : check.findings()) {
      if (finding.kind != FindingKind::kTimingResistorPower) continue;
      EXPECT_EQ(FindingLine(check, finding), entry.line);
      found = true;
    }
    EXPECT_TRUE(found) << entry.line;
  }
}

}  // namespace
}  // namespace kelvoran::testing
