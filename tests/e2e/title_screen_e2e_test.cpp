#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"
#include "support/expected_title_screen.h"

namespace kelvoran::testing {
namespace {

const std::map<std::uint8_t, char> kLegend{{0x31, 'c'}, {0x1F, 'W'}, {0x1E, 'Y'}, {0x00, 'k'}};

using TitleOnPty = ProgramOnPty;

TEST_F(TitleOnPty, ShowsTheTitleCellForCellInExactColours) {
  WaitForTitle();
  for (int row = 1; row <= 25; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(terminal.RowText(row), kTitleText[static_cast<std::size_t>(row - 1)]);
    EXPECT_EQ(terminal.ColourRow(row, kLegend), kTitleColours[static_cast<std::size_t>(row - 1)]);
  }
  EXPECT_EQ(terminal.Cursor(), std::make_pair(25, 55));
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_TRUE(terminal.alternateScreen());
}

TEST_F(TitleOnPty, KeysFromTheTerminalReachTheLineEditor) {
  WaitForTitle();
  const auto echoed = [&](std::string_view text) {
    return terminal.WaitUntil([&] { return terminal.RowText(25).substr(54, text.size()) == text; });
  };
  // Left arrow, then overwrite; Home and Insert put "<" in front.
  terminal.Send("abc\x1b[DX\x1b[H\x1b[2~<");
  EXPECT_TRUE(echoed("<abX")) << terminal.RowText(25);
  // A lone Esc, told from a sequence by the pause after it, erases the line.
  terminal.Send("\x1b");
  EXPECT_TRUE(echoed("    ")) << terminal.RowText(25);
  // Pasted text is typed; DEL from the Backspace key deletes.
  terminal.Send("\x1b[200~p\xc3\xa9st\x1b[201~\x7f");
  EXPECT_TRUE(echoed("p\xc3\xa9s ")) << terminal.RowText(25);
  // A character code page 437 lacks rings the bell and types nothing.
  const std::size_t before = terminal.output().size();
  terminal.Send("\xe2\x82\xac");
  EXPECT_TRUE(terminal.WaitUntil(
      [&] { return terminal.output().find('\a', before) != std::string::npos; }));
  EXPECT_EQ(terminal.RowText(25).substr(54, 5), "p\xc3\xa9s ");
}

TEST(TitleOnLargerPty, StandsCentredInTheTerminal) {
  PtyTerminal terminal(KELVORAN_BINARY, {.rows = 31, .columns = 100});
  ASSERT_TRUE(terminal.WaitUntil([&] { return TitleShown(terminal); })) << terminal.ScreenDump();
  // 3 rows above and 10 columns left of the screen.
  EXPECT_EQ(terminal.RowText(4).substr(10, 80), kTitleText[0]);
  EXPECT_EQ(terminal.RowText(28).substr(10, 80), kTitleText[24]);
  EXPECT_EQ(terminal.Cursor(), std::make_pair(28, 65));
  EXPECT_EQ(terminal.RowText(1), std::string(100, ' '));
}

TEST(TitleOnSmallPty, ShowsANoticeUntilTheTerminalIsLargeEnough) {
  PtyTerminal terminal(KELVORAN_BINARY, {.rows = 20, .columns = 60});
  ASSERT_TRUE(terminal.WaitForText("Terminal too small")) << terminal.ScreenDump();
  EXPECT_FALSE(terminal.cursorVisible());
  terminal.Resize(21, 100);
  ASSERT_TRUE(terminal.WaitForText("needs 80 x 22")) << terminal.ScreenDump();
  terminal.Resize(25, 80);
  ASSERT_TRUE(terminal.WaitUntil([&] { return TitleShown(terminal); })) << terminal.ScreenDump();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(terminal.RowText(row), kTitleText[static_cast<std::size_t>(row - 1)]) << row;
  }
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.Cursor(), std::make_pair(25, 55));
}

}  // namespace
}  // namespace kelvoran::testing
