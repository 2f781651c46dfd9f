#include "design_screen/results_panel.h"

#include <gtest/gtest.h>

#include "support/console_fixture.h"
#include "support/key_script.h"

namespace kelvoran::testing {
namespace {

// Screen cells a UTF-8 text takes, one per character.
int CellCount(std::string_view text) {
  int count = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. The two bytes of Ω thus
  // count once, and " 1 KΩ" is 6 bytes but 5 cells.
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

class ResultsPanel : public ConsoleTest {
 protected:
  // Mode 12 has 30 text rows; the panel leaves its cursor on row 29, which a text screen of 25
  // rows would not hold.
  void SetUp() override { console.SetScreenMode(12); }

  // The record of the worked example: N, 12 V, 0.001 s, 5 %.
  static MonostableDesign WorkedExample() {
    MonostableDesign design;
    design.designType.assign(1, 'N');
    design.supplyVolts = 12;
    design.pulseSeconds = 0.001f;
    design.tolerancePercent = 5;
    design.transistorPart = "2N5089";
    design.collectorCurrent = 0.001f;
    design.timingCapacitor = 1e-7f;
    // The panel lists this one value three times, as R1, R3 and R4; the timing value below is R2.
    design.standardCollectorResistor = 12000;
    design.standardTimingResistor = 15000;
    return design;
  }

  // The record with its check, in a series without a closer R2.
  static DesignResult Checked(const MonostableDesign& design) {
    return {design, CheckDesign(design, {})};
  }

  // Shows the panel and answers Y.
  void Show(const MonostableDesign& design) {
    machine.Type("y");
    ShowResults(console, Checked(design));
  }

  std::string Cells(int row, int column, int count) const {
    return TextCells(machine.screen(), row, column, count);
  }
};

TEST_F(ResultsPanel, WorkedExampleListsEveryComponentAtItsCell) {
  Show(WorkedExample());
  EXPECT_EQ(Row(1),
            "                   ZEFT - TRANSISTOR MONOSTABLE MULTIVIBRATOR                   ");
  // The 20 cells include the blanks after the value, so stray text behind it fails too.
  EXPECT_EQ(Cells(3, 1, 20), "  Q1      2N5089    ");
  EXPECT_EQ(Cells(4, 1, 20), "  Q2      2N5089    ");
  EXPECT_EQ(Cells(5, 1, 20), "  R1      12 KΩ     ");
  EXPECT_EQ(Cells(6, 1, 20), "  R2      15 KΩ     ");
  EXPECT_EQ(Cells(7, 1, 20), "  R3      12 KΩ     ");
  EXPECT_EQ(Cells(8, 1, 20), "  R4      12 KΩ     ");
  EXPECT_EQ(Cells(9, 1, 20), "  C1      .1 uf     ");
  EXPECT_EQ(Cells(10, 1, 20), "  Vcc     12 Volts  ");
  EXPECT_EQ(Cells(11, 1, 20), "  Time    .001 Sec  ");
  EXPECT_EQ(Cells(24, 5, 72),
            "Trigger pulse should be no longer then 10% of the output pulse duration.");
  EXPECT_EQ(Cells(28, 25, 30), "Do you wish to do another Y/N ");
  // The design check's lines are on the screen by the time the question waits.
  EXPECT_EQ(Cells(19, 5, 49), "Expected pulse with these parts: .0011 Sec (+10%)");
  // This record sets no closerTimingResistor. Without a line for that resistor the finding moves
  // up from row 23 to row 22.
  EXPECT_EQ(Cells(22, 5, 66), "Q2 base reverse 11.3 V, rated 3 V: 1N4148 cathode to base, 10K B-E");
  EXPECT_EQ(machine.screen().cellText(0, 0).colour, 14);  // every panel text is yellow
  EXPECT_EQ(console.cursorRow(), 29);
  EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(ResultsPanel, PnpDesignShowsTheNegativeSupply) {
  MonostableDesign design = WorkedExample();
  design.designType.assign(1, 'P');  // plain "P" trips a false g++ 12 -Wrestrict
  // The supply stays +12 in the record. The panel prints the minus in column 10 and then the
  // number with its own sign blank, hence the gap in "- 12".
  design.isPnp = 1;
  design.transistorPart = "2N5087";
  Show(design);
  EXPECT_EQ(Cells(10, 1, 20), "  -Vcc   - 12 Volts ");
  EXPECT_EQ(Cells(3, 11, 6), "2N5087");
}

TEST_F(ResultsPanel, ResistancesScaleToOhmsKiloAndMega) {
  struct Case {
    float ohms;
    std::string_view shown;
  };
  // Kilohms begin at 999, not 1000, and single arithmetic shows there as .9990001. From 1000000
  // the unit is MΩ, but 22100000 is back in plain ohms and printed with an exponent.
  constexpr Case kCases[] = {
      {470, " 470 Ω"},           {998.9f, " 998.9 Ω"},   {999, " .9990001 KΩ"},
      {1000, " 1 KΩ"},           {4700, " 4.7 KΩ"},      {999999, " 999.999 KΩ"},
      {1000000, " 1 MΩ"},        {14300000, " 14.3 MΩ"}, {22100000.0f, " 2.21E+07 Ω"},
      {30000000.0f, " 3E+07 Ω"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.ohms);
    console.Locate(5, 10);
    // The cases reuse one row, so it is blanked first: the end of a longer value must not stand
    // behind a shorter one. PrintLine moves the cursor, which is why Locate is called again.
    console.PrintLine(std::string(40, ' '));
    console.Locate(5, 10);
    PrintResistance(console, c.ohms);
    EXPECT_EQ(Cells(5, 10, CellCount(c.shown) + 1), std::string(c.shown) + " ");
    EXPECT_EQ(console.cursorRow(), 6);
  }
}

TEST_F(ResultsPanel, CapacitorsTakeTheirUnits) {
  struct Case {
    float farads;
    std::string_view shown;
  };
  // The unit changes between 1e-9 (1000 pf) and 1e-8 (.01 uf), and again between 0.01 (10000 uf)
  // and 0.02 (.02 farads).
  constexpr Case kCases[] = {
      {1e-10f, " 100 pf"},  {1e-9f, " 1000 pf"},    {1e-8f, " .01 uf"}, {1e-7f, " .1 uf"},
      {1e-6f, " 1 uf"},     {1e-5f, " 10 uf"},      {1e-4f, " 100 uf"}, {1e-3f, " 1000 uf"},
      {1e-2f, " 10000 uf"}, {0.02f, " .02 farads"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.farads);
    MonostableDesign design = WorkedExample();
    design.timingCapacitor = c.farads;
    // Going to text mode and back is a real change of mode, so the panel of the case before is
    // cleared away.
    console.SetScreenMode(0);
    console.SetScreenMode(12);
    Show(design);
    EXPECT_EQ(Cells(9, 10, CellCount(c.shown) + 1), std::string(c.shown) + " ");
  }
}

TEST_F(ResultsPanel, OnlyYAndNAnswerTheQuestion) {
  TypeScript(machine, "x\r{F1}{Up}Y");
  ShowResults(console, Checked(WorkedExample()));
  EXPECT_EQ(machine.keysLeft(), 0u);
  EXPECT_EQ(machine.bellCount(), 0);

  TypeScript(machine, "q\x1bn");
  const platform::ProgramEnd end = Ending([&] { ShowResults(console, Checked(WorkedExample())); });
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(machine.screen().mode(), platform::ScreenMode::kText);
}

TEST_F(ResultsPanel, DoesNothingWhileStartOverIsSet) {
  MonostableDesign design = WorkedExample();
  design.startOver = "TRUE";
  machine.Type("n");
  ShowResults(console, {design, {}});
  EXPECT_EQ(machine.keysLeft(), 1u);
  EXPECT_EQ(Row(1), std::string(80, ' '));
}

}  // namespace
}  // namespace kelvoran::testing
