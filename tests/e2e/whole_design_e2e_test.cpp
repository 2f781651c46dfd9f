/*
 * Takes whole designs through the program on a pseudo-terminal, from the typed answers to the
 * results panel and out again. The fixture enters the answers, waits for the results and then lets
 * each test compare panel cells before answering the closing question. One terminal is read
 * through two views with different row counts, one for the text dialog and one for the graphics
 * screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace kelvoran::testing {
namespace {

// Text of the results panel at its cells.
struct PanelText {
  int row;
  int column;
  std::string text;
};

const std::string kOhm = Utf8(U'\u03A9');

void ExpectPanel(const PtyTerminal& terminal, const std::vector<PanelText>& panel) {
  // The panel belongs to the graphics screen, so its rows are counted in that grid and not in the
  // text one.
  const ScreenView graphics(terminal, kGraphicsRows);
  for (const PanelText& expected : panel) {
    EXPECT_TRUE(graphics.Shows(expected.row, expected.column, expected.text))
        << "row " << expected.row << ", column " << expected.column << ": \"" << expected.text
        << "\"\n"
        << terminal.ScreenDump();
  }
}

class DesignOnPty : public ::testing::Test {
 protected:
  // A failed ASSERT leaves only this helper, not the test that called it.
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

  // The terminal must stay declared before the two views, which are built from it.
  PtyTerminal terminal{KELVORAN_BINARY, {.rows = kGraphicsRows, .columns = kScreenColumns}};
  const ScreenView text{terminal, kTextRows};
  const ScreenView graphics{terminal, kGraphicsRows};
};

TEST_F(DesignOnPty, TheWorkedExampleFromTitleToAnotherDesignAndQuit) {
  ShowResultsOf(kWorkedExample);
  ExpectPanel(terminal, {{3, 11, "2N5089"},
                         {4, 11, "2N5089"},
                         {5, 10, " 12 K" + kOhm},
                         {6, 10, " 15 K" + kOhm},
                         {7, 10, " 12 K" + kOhm},
                         {8, 10, " 12 K" + kOhm},
                         {9, 10, " .1 uf"},
                         {10, 3, "Vcc"},
                         {10, 10, " 12 Volts"},
                         {11, 10, " .001 Sec"}});
  EXPECT_FALSE(terminal.cursorVisible());

  // Keys other than Y and N leave the question waiting.
  terminal.Send("x\r\x1bOP");
  // Had one of the keys before it been taken as an answer, this y would not lead to a fresh design
  // type question.
  terminal.Send("y");
  ASSERT_TRUE(terminal.WaitUntil([&] { return Asking(text, kDesignTypeQuestion); }))
      << terminal.ScreenDump();
  // A fresh dialog: nothing of the last design is left.
  EXPECT_EQ(text.Text(8, 46, 5), "     ");
  for (int row = 11; row <= 23; ++row) EXPECT_EQ(text.Row(row), std::string(80, ' ')) << row;
  terminal.Send("Q\r");
  ExpectEndedNormally();
}

TEST_F(DesignOnPty, APnpDesignShowsItsNegativeSupplyAndEndsWithN) {
  // The answers stand in dialog order: type, supply, pulse and tolerance. The minus sign is
  // expected in both the label and the value.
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
