#include <gtest/gtest.h>

#include "support/console_fixture.h"
#include "support/key_script.h"

namespace kelvoran::testing {
namespace {

struct EditCase {
  std::string_view keys;
  std::string_view entry;
  int bells;
};

// Each script is typed into ReadLine("") on row 5 and ends with Enter.
constexpr EditCase kEditCases[] = {
    {"  q\r", "q", 0},
    {"Pnp  \r", "Pnp", 0},
    {"\r", "", 0},
    {"\"12, 5\"\r", "12, 5", 0},
    {"\"open quote\r", "open quote", 0},
    {"abc{Left}{Left}X\r", "aXc", 0},          // overwrite
    {"abc{Left}{Left}{Ins}X\r", "aXbc", 0},    // insert
    {"ab{Ins}{Left}X\r", "aX", 0},             // an arrow ends insert mode
    {"ab{Ins}{F1}{Left}{Ins}X\r", "aXb", 0},   // F1 leaves insert mode on
    {"abc\b\r", "ab", 0},                      // Backspace
    {"abc{Home}\b\r", "bc", 0},                // Backspace at the start
    {"abc{Home}{Del}\r", "bc", 0},             // Delete
    {"abc{Del}\r", "abc", 0},                  // Delete at the end
    {"ab{Right}c\r", "ab c", 0},               // Right at the end types a blank
    {"one two{CtrlLeft}X\r", "one Xwo", 0},    // word left
    {"one  two\x02\x02X\r", "Xne  two", 0},    // Ctrl-B twice
    {"one, two{Home}{CtrlRight}X\r", "", 0},   // refused below, then Enter
    {"one.two{Home}\x06X\r", "one.Xwo", 0},    // Ctrl-F
    {"abc{Home}X{End}Y\r", "XbcY", 0},         // Home and End
    {"abc\x0bX\x0eY\r", "XbcY", 0},            // Ctrl-K and Ctrl-N
    {"abcd{Home}{Right}{CtrlEnd}\r", "a", 0},  // Ctrl+End
    {"abcd{Home}{Right}\x05\r", "a", 0},       // Ctrl-E
    {"abc\x1b"
     "d\r",
     "d", 0},  // Esc erases the line
    {"abc\x15"
     "d\r",
     "d", 0},                      // Ctrl-U
    {"ab\tc\r", "ab      c", 0},   // Tab to the next multiple of 8
    {"a{F1}{F12}\nb\r", "ab", 0},  // F keys and Ctrl-J do nothing
    {"a{Up}{Down}{PgUp}{CtrlHome}{ShiftTab}\x07\x0c{Ctrl2}b\r", "ab", 8},
    {"a\x01\x04\x11\x1a"
     "b\r",
     "a\x01\x04\x11\x1a"
     "b",
     0},                       // typed control codes
    {"x\x0dignored", "x", 0},  // Ctrl-M is Enter
};

using ReadLineEditing = ConsoleTest;

TEST_F(ReadLineEditing, KeyScriptsGiveTheirEntryTexts) {
  for (const EditCase& edit : kEditCases) {
    SCOPED_TRACE(edit.keys);
    platform::MemoryMachine local;
    console::Console localConsole(local);
    TypeScript(local, edit.keys);
    if (edit.keys == "one, two{Home}{CtrlRight}X\r") TypeScript(local, "\r");
    const int bellsBefore = local.bellCount();
    localConsole.Locate(5, 1);
    EXPECT_EQ(localConsole.ReadLine(""), edit.entry);
    EXPECT_EQ(local.bellCount() - bellsBefore, edit.bells);
  }
}

TEST_F(ReadLineEditing, EchoFollowsTheTextAndBlanksWhatItNoLongerCovers) {
  console.SetColor(15, 1);
  console.Locate(8, 10);
  TypeScript(machine, "hello\b\b\r");
  EXPECT_EQ(console.ReadLine(""), "hel");
  EXPECT_EQ(Row(8).substr(9, 6), "hel   ");
  EXPECT_EQ(Cell(8, 13).attribute, 0x1F);
  EXPECT_EQ(console.cursorRow(), 9);
  EXPECT_EQ(console.cursorColumn(), 1);
  EXPECT_FALSE(machine.screen().cursor.visible);
}

TEST_F(ReadLineEditing, PromptIsWrittenUnchangedAndEditingFollowsIt) {
  console.Locate(12, 19);
  TypeScript(machine, "x\r");
  EXPECT_EQ(console.ReadLine(" Press <ENTER> to try again."), "x");
  EXPECT_EQ(Row(12).substr(18, 29), " Press <ENTER> to try again.x");
}

TEST_F(ReadLineEditing, CursorShapeFollowsInsertMode) {
  console.Locate(3, 1);
  TypeScript(machine, "ab{Ins}");
  EXPECT_THROW(console.ReadLine(""), platform::ScriptExhausted);
  EXPECT_TRUE(machine.screen().cursor.visible);
  EXPECT_EQ(machine.screen().cursor.shape, platform::CursorShape::kHalfBlock);
  EXPECT_EQ(machine.screen().cursor.column, 2);
}

TEST_F(ReadLineEditing, RefusedLineShowsRedoFromStartTwoRowsBelow) {
  console.Locate(9, 1);
  console.PrintText("old text on row ten");
  console.Locate(8, 1);
  TypeScript(machine, "12,5\r7\r");
  EXPECT_EQ(console.ReadLine(""), "7");
  EXPECT_EQ(Row(8).substr(0, 5), "12,5 ");
  EXPECT_EQ(Row(10).substr(0, 16), "Redo from start ");
  EXPECT_EQ(Row(11).substr(0, 2), "7 ");
}

TEST_F(ReadLineEditing, LineHoldsAtMost255Characters) {
  console.Locate(2, 1);
  TypeScript(machine, std::string(255, 'x') + "y\r");
  EXPECT_EQ(console.ReadLine(""), std::string(255, 'x'));
  EXPECT_EQ(machine.bellCount(), 1);
}

TEST_F(ReadLineEditing, LongLineWrapsAndScrollsOnlyOnce) {
  console.Locate(25, 55);
  console.PrintText("");
  TypeScript(machine, std::string(30, 'z') + "{Home}{End}\r");
  EXPECT_EQ(console.ReadLine(""), std::string(30, 'z'));
  // 26 characters fill row 25; the rest wrap onto the bottom window row,
  // which scrolled once, and the Enter scrolls once more.
  EXPECT_EQ(Row(25).substr(54), std::string(26, 'z'));
  EXPECT_EQ(Row(23).substr(0, 5), "zzzz ");
}

TEST_F(ReadLineEditing, CtrlCBreaksWithTheClosingSequence) {
  console.Locate(6, 1);
  TypeScript(machine, "ab{Home}\x03");
  machine.TypeAfterDiscard("k");
  const platform::ProgramEnd end = Ending([&] { console.ReadLine(""); });
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(Row(6).substr(0, 10), "ab*Break* ");
  EXPECT_EQ(Row(7).substr(0, 32), "Hit any key to return to system ");
  EXPECT_EQ(machine.keysLeft(), 0u);
  EXPECT_TRUE(machine.screen().cursor.visible);
}

}  // namespace
}  // namespace kelvoran::testing
