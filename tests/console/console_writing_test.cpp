/*
 * Checks how the console writes text: cursor movement, wrapping, scrolling, colour attributes,
 * argument limits and mode switches. A test places the cursor with Locate, prints, and reads back
 * characters with Row and attributes with Cell or Colours. Rows and columns count from 1. The
 * console keeps cursor, colours and mode between calls, so later expectations in a test build on
 * earlier ones.
 */
#include <gtest/gtest.h>

#include "support/console_fixture.h"

namespace kelvoran::testing {
namespace {

using ConsoleWriting = ConsoleTest;

TEST_F(ConsoleWriting, FullLineFromColumnOneMovesToNextRowWithoutSkipping) {
  console.Locate(2, 1);
  // After 80 characters the cursor waits beyond column 80, so the line end moves it one row down
  // and not two.
  console.PrintLine(std::string(80, 'x'));
  EXPECT_EQ(console.cursorRow(), 3);
  EXPECT_EQ(console.cursorColumn(), 1);
  EXPECT_EQ(Row(2), std::string(80, 'x'));
  EXPECT_EQ(Row(3), std::string(80, ' '));
}

TEST_F(ConsoleWriting, LineOnLastRowScrollsWindowAndKeepsLastRow) {
  console.Locate(2, 1);
  console.PrintText("second");
  console.Locate(24, 1);
  console.PrintText("twenty-four");
  console.SetColor(15, 1);
  console.Locate(25, 1);
  // Ending a line on row 25 scrolls rows 1 to 24 up by one and leaves row 25 alone. "second" goes
  // from row 2 to 1, and the cursor lands on row 24.
  console.PrintLine(std::string(80, '='));
  EXPECT_EQ(Row(1), "second" + std::string(74, ' '));
  EXPECT_EQ(Row(23), "twenty-four" + std::string(69, ' '));
  EXPECT_EQ(Row(24), std::string(80, ' '));
  // The row freed by the scroll takes the current colours: 15 on 1 is 0x1F.
  EXPECT_EQ(Colours(24, {{0x1F, 'W'}}), std::string(80, 'W'));
  EXPECT_EQ(Row(25), std::string(80, '='));
  EXPECT_EQ(console.cursorRow(), 24);
  EXPECT_EQ(console.cursorColumn(), 1);
  // From row 24 the window scrolls again, so the text moves from row 23 to 22 while row 25 stays.
  console.PrintLine("");
  EXPECT_EQ(Row(22), "twenty-four" + std::string(69, ' '));
  EXPECT_EQ(Row(25), std::string(80, '='));
}

TEST_F(ConsoleWriting, FitRuleAndDeferredWrap) {
  console.Locate(3, 76);
  console.PrintText("abcdef");  // six cells do not fit in five
  EXPECT_EQ(Row(3), std::string(80, ' '));
  EXPECT_EQ(Row(4).substr(0, 6), "abcdef");
  console.Locate(6, 1);
  console.PrintText(std::string(80, 'a') + "b");  // from column 1 nothing is moved first
  EXPECT_EQ(Row(6), std::string(80, 'a'));
  EXPECT_EQ(Row(7).substr(0, 2), "b ");
  console.Locate(9, 76);
  // Five characters exactly fill columns 76 to 80. The cursor stays on row 9 at column 81 until
  // more is written.
  console.PrintText("12345");
  EXPECT_EQ(console.cursorRow(), 9);
  EXPECT_EQ(console.cursorColumn(), 81);
}

TEST_F(ConsoleWriting, ColourAttributeRules) {
  // Only the low three bits of the background count: 9 becomes 1, giving 0x1E.
  console.SetColor(14, 9);
  console.Locate(1, 1);
  console.PrintText("A");
  EXPECT_EQ(Cell(1, 1).attribute, 0x1E);  // yellow on blue, not light blue
  // 20 is 16 + 4: the 16 turns into the blink bit 0x80, and 4 is the colour.
  console.SetColor(20, 3);
  console.PrintText("B");
  EXPECT_EQ(Cell(1, 2).attribute, 0x80 | 0x30 | 4);  // blinking red on cyan
}

TEST_F(ConsoleWriting, ArgumentsOutOfRangeRaiseError5) {
  EXPECT_EQ(ErrorNumberOf([&] { console.SetColor(32); }), 5);
  EXPECT_EQ(ErrorNumberOf([&] { console.SetColor(1, 16); }), 5);
  EXPECT_EQ(ErrorNumberOf([&] { console.Locate(26, 1); }), 5);
  EXPECT_EQ(ErrorNumberOf([&] { console.Locate(1, 81); }), 5);
  EXPECT_EQ(ErrorNumberOf([&] { console::Console::RepeatChar(-1, 65); }), 5);
  // Mode 12 has other limits: it refuses a background argument and colour 16, but allows row 30.
  console.SetScreenMode(12);
  EXPECT_EQ(ErrorNumberOf([&] { console.SetColor(15, 1); }), 5);
  EXPECT_EQ(ErrorNumberOf([&] { console.SetColor(16); }), 5);
  EXPECT_EQ(ErrorNumberOf([&] { console.Locate(30, 80); }), std::nullopt);
}

TEST_F(ConsoleWriting, ClearScreenBlanksLastRowInCurrentColours) {
  console.SetColor(0, 3);
  // Clearing includes row 25, which scrolling never touches.
  console.ClearScreen();
  EXPECT_EQ(Colours(25, {{0x30, '.'}}), std::string(80, '.'));
  EXPECT_EQ(console.cursorRow(), 1);
}

TEST_F(ConsoleWriting, ModeSwitchOnlyWhenTheModeChanges) {
  console.SetColor(14, 1);
  console.PrintText("kept");
  // Mode 0 is already set, so text and colours survive. Only the trip through mode 12 resets them
  // to 7 on 0.
  console.SetScreenMode(0);
  EXPECT_EQ(Row(1).substr(0, 4), "kept");
  EXPECT_EQ(console.foreground(), 14);
  console.SetScreenMode(12);
  EXPECT_EQ(console.rows(), 30);
  EXPECT_EQ(console.foreground(), 15);
  console.SetScreenMode(0);
  EXPECT_EQ(Row(1), std::string(80, ' '));
  EXPECT_EQ(Colours(1, {{0x07, '.'}}), std::string(80, '.'));
  EXPECT_EQ(console.foreground(), 7);
  EXPECT_EQ(console.background(), 0);
}

TEST_F(ConsoleWriting, GraphicsLineOnRow28MovesToRow29WithoutScroll) {
  console.SetScreenMode(12);
  console.Locate(1, 1);
  console.PrintText("top");
  console.Locate(28, 1);
  // Mode 12 has 30 rows, so row 28 is not yet the end of the window.
  console.PrintLine("x");
  EXPECT_EQ(console.cursorRow(), 29);
  EXPECT_EQ(Row(1).substr(0, 3), "top");
}

TEST_F(ConsoleWriting, RepeatCharAndLeadingLetter) {
  EXPECT_EQ(console::Console::RepeatChar(41, 205), std::string(41, '\xCD'));
  EXPECT_EQ(console::Console::RepeatChar(0, 205), "");
  EXPECT_EQ(console::Console::LeadingLetter(""), "");
  EXPECT_EQ(console::Console::LeadingLetter("quit"), "Q");
  // Only a to z are raised. Byte 0x82 is outside ASCII and "{" comes directly after "z", so both
  // come back unchanged.
  EXPECT_EQ(console::Console::LeadingLetter("\x82x"), "\x82");
  EXPECT_EQ(console::Console::LeadingLetter("{"), "{");
}

}  // namespace
}  // namespace kelvoran::testing
