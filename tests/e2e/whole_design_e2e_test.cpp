#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace kelvoran::testing {
namespace {

// Text of the results panel at its cells, yellow on black.
struct PanelText {
  int row;
  int column;
  std::string text;
};

const std::string kOhm = Utf8(U'\u03A9');

void ExpectPanel(const PtyTerminal& terminal, const std::vector<PanelText>& panel) {
  const ScreenView graphics(terminal, kGraphicsRows);
  const std::map<std::uint8_t, char> yellow{{0x0E, 'y'}};
  for (const PanelText& expected : panel) {
    SCOPED_TRACE(::testing::Message() << "row " << expected.row << ", column " << expected.column);
    const int cells = ScreenView::CellCount(expected.text);
    EXPECT_EQ(graphics.Text(expected.row, expected.column, cells), expected.text);
    EXPECT_EQ(
        graphics.Colours(expected.row, yellow)
            .substr(static_cast<std::size_t>(expected.column - 1), static_cast<std::size_t>(cells)),
        std::string(static_cast<std::size_t>(cells), 'y'));
  }
}

class DesignOnPty : public ::testing::Test {
 protected:
  void ShowResultsOf(const DesignAnswers& answers) {
    ASSERT_TRUE(DesignEntered(terminal, answers));
    ASSERT_TRUE(terminal.WaitUntil([&] { return ResultsShown(graphics); }))
        << terminal.ScreenDump();
  }

  void ExpectEndedNormally() {
    const auto status = terminal.WaitForExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (ExitStatus{true, 0, 0})) << Describe(*status);
    ExpectTerminalRestored(terminal);
    EXPECT_EQ(terminal.errorOutput(), "");
  }

  PtyTerminal terminal{KELVORAN_BINARY, {.rows = kGraphicsRows, .columns = kScreenColumns}};
  const ScreenView text{terminal, kTextRows};
  const ScreenView graphics{terminal, kGraphicsRows};
};

TEST_F(DesignOnPty, TheWorkedExampleFromTitleToAnotherDesignAndQuit) {
  ShowResultsOf(kWorkedExample);
  const std::string margin(19, ' ');
  ExpectPanel(terminal, {{1, 1, margin + "ZEFT - TRANSISTOR MONOSTABLE MULTIVIBRATOR" + margin},
                         {3, 3, "Q1"},
                         {3, 11, "2N5089"},
                         {4, 3, "Q2"},
                         {4, 11, "2N5089"},
                         {5, 3, "R1"},
                         {5, 10, " 12 K" + kOhm},
                         {6, 3, "R2"},
                         {6, 10, " 15 K" + kOhm},
                         {7, 3, "R3"},
                         {7, 10, " 12 K" + kOhm},
                         {8, 3, "R4"},
                         {8, 10, " 12 K" + kOhm},
                         {9, 3, "C1"},
                         {9, 10, " .1 uf"},
                         {10, 3, "Vcc"},
                         {10, 10, " 12 Volts"},
                         {11, 3, "Time"},
                         {11, 10, " .001 Sec"},
                         {24, 5,
                          "Trigger pulse should be no longer then 10% of the output pulse "
                          "duration."},
                         {28, 25, "Do you wish to do another Y/N "}});
  EXPECT_FALSE(terminal.cursorVisible());

  // Keys other than Y and N leave the question waiting.
  terminal.Send("x\r\x1bOP");
  terminal.Send("y");
  ASSERT_TRUE(terminal.WaitUntil([&] { return Asking(terminal, text, kDesignTypeQuestion); }))
      << terminal.ScreenDump();
  // A fresh dialog: nothing of the last design is left.
  EXPECT_EQ(text.Text(8, 46, 5), "     ");
  for (int row = 11; row <= 23; ++row) EXPECT_EQ(text.Row(row), std::string(80, ' ')) << row;
  terminal.Send("Q\r");
  ExpectEndedNormally();
}

TEST_F(DesignOnPty, APnpDesignShowsItsNegativeSupplyAndEndsWithN) {
  ShowResultsOf({"P", "-12", "0.001", "5"});
  ExpectPanel(terminal, {{3, 11, "2N5087"},
                         {5, 10, " 12 K" + kOhm},
                         {6, 10, " 15 K" + kOhm},
                         {10, 3, "-Vcc"},
                         {10, 10, "- 12 Volts"},
                         {11, 10, " .001 Sec"}});
  terminal.Send("n");
  ExpectEndedNormally();
}

}  // namespace
}  // namespace kelvoran::testing
