#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_fixture.h"

namespace kelvoran::testing {
namespace {

// Black on cyan (the cleared screen), black on light grey (panel, messages,
// retry prompts), bright white on blue (bars and fields).
const std::map<std::uint8_t, char> kDialogLegend{{0x30, 'c'}, {0x70, 'g'}, {0x1F, 'W'}};

std::string Cells(std::initializer_list<std::pair<int, char>> runs) {
  std::string cells;
  for (const auto& [count, letter] : runs) cells.append(static_cast<std::size_t>(count), letter);
  return cells;
}

std::string Blanks(int count) {
  return std::string(static_cast<std::size_t>(count), ' ');
}

// Waits until a retry prompt waits for Enter behind its text on the row.
::testing::AssertionResult RetryPromptWaits(PtyTerminal& terminal, const ScreenView& text,
                                            int row) {
  if (terminal.WaitUntil(
          [&] { return terminal.cursorVisible() && text.Cursor() == std::make_pair(row, 47); })) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no retry prompt on row " << row << ":\n"
                                       << terminal.ScreenDump();
}

// The terminal has room for the graphics screen, so the design goes on to
// the schematic once the dialog has taken it.
TEST(EntryDialogOnPty, RejectsASupplyAndAPulseThenTakesTheDesign) {
  PtyTerminal terminal(KELVORAN_BINARY, {.rows = kGraphicsRows, .columns = kScreenColumns});
  const ScreenView text(terminal, kTextRows);
  ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
  terminal.Send("\r");
  ASSERT_TRUE(Answered(terminal, text, kDesignTypeQuestion, "N\r"));

  std::size_t sent = terminal.output().size();
  ASSERT_TRUE(Answered(terminal, text, kSupplyQuestion, "2\r"));
  ASSERT_TRUE(RetryPromptWaits(terminal, text, 12));
  EXPECT_NE(terminal.output().find('\a', sent), std::string::npos) << "no bell";
  EXPECT_EQ(text.Text(11, 19, 43), " The Supply shouldn't be less then 3 volts.");
  EXPECT_EQ(text.Colours(11, kDialogLegend), Cells({{18, 'c'}, {43, 'g'}, {19, 'c'}}));
  EXPECT_EQ(text.Text(12, 19, 43), " Press <ENTER> to try again." + Blanks(15));
  EXPECT_EQ(text.Colours(12, kDialogLegend), Cells({{18, 'c'}, {43, 'g'}, {19, 'c'}}));
  // A quit typed at the retry prompt is only text, thrown away.
  terminal.Send("Q\r");
  ASSERT_TRUE(terminal.WaitUntil([&] { return Asking(text, kSupplyQuestion); }))
      << terminal.ScreenDump();
  EXPECT_EQ(text.Text(11, 19, 43), std::string(kSupplyQuestion.prompt) + Blanks(16));
  EXPECT_EQ(text.Colours(11, kDialogLegend),
            Cells({{18, 'c'}, {28, 'g'}, {5, 'W'}, {10, 'g'}, {19, 'c'}}));
  EXPECT_EQ(text.Text(12, 19, 43), Blanks(43));
  terminal.Send("12\r");

  sent = terminal.output().size();
  ASSERT_TRUE(Answered(terminal, text, kPulseQuestion, "0\r"));
  ASSERT_TRUE(RetryPromptWaits(terminal, text, 14));
  EXPECT_NE(terminal.output().find('\a', sent), std::string::npos) << "no bell";
  EXPECT_EQ(text.Text(13, 19, 43), " Pulse duration must be greater then 0.  " + Blanks(2));
  EXPECT_EQ(text.Colours(13, kDialogLegend), Cells({{18, 'c'}, {43, 'g'}, {19, 'c'}}));
  EXPECT_EQ(text.Text(14, 19, 43), " Press <ENTER> to try agian." + Blanks(15));
  EXPECT_EQ(text.Text(11, 19, 43), std::string(kSupplyQuestion.prompt) + "  12" + Blanks(12))
      << "the accepted supply stays in its field";
  terminal.Send("\r");
  ASSERT_TRUE(Answered(terminal, text, kPulseQuestion, "0.001\r"));
  ASSERT_TRUE(Answered(terminal, text, kToleranceQuestion, "5\r"));

  // The accepted answers, not the rejected ones, reach the results panel.
  const ScreenView graphics(terminal, kGraphicsRows);
  ASSERT_TRUE(terminal.WaitUntil([&] { return ResultsShown(graphics); })) << terminal.ScreenDump();
  EXPECT_TRUE(graphics.Shows(10, 10, " 12 Volts")) << terminal.ScreenDump();
  EXPECT_TRUE(graphics.Shows(11, 10, " .001 Sec")) << terminal.ScreenDump();
  terminal.Send("N");
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0})) << Describe(*status);
}

}  // namespace
}  // namespace kelvoran::testing
