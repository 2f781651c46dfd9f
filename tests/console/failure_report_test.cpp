/*
 * Checks the two ways a program ends: with a report after a run-time error, and by quitting. Both
 * arrive as a platform::ProgramEnd carrying the exit code and the report line, which the tests
 * catch directly or through Ending. A report waits for a key and first throws away keys typed
 * earlier, so its key has to be queued with TypeAfterDiscard before the call.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "support/console_fixture.h"

namespace kelvoran::testing {
namespace {

using FailureReport = ConsoleTest;

// Two groups of four upper-case hexadecimal digits joined by a colon.
bool IsLocation(std::string_view text) {
  // The length is tested first, so that index 4 exists. "1234:ABCD" passes.
  if (text.size() != 9 || text[4] != ':') return false;
  for (std::size_t i = 0; i < 9; ++i) {
    // The cast is needed because the character functions are undefined for negative values.
    if (i != 4 && !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    // isxdigit also accepts a to f, so lower case is refused separately.
    if (std::islower(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

TEST_F(FailureReport, StandsBelowTheCursorAndWaitsForOneKey) {
  console.SetColor(15, 1);
  console.ClearScreen();
  console.Locate(12, 32);
  // Leaves the cursor on row 13. The report starts one row lower, on 14, with a blank row between
  // it and the prompt on 16.
  console.PrintLine("COMPUTING VALUES");
  machine.Type("typed before");  // thrown away before the wait
  machine.TypeAfterDiscard("k");
  const platform::ProgramEnd end =
      Ending([&] { platform::RaiseError(platform::ErrorNumber::kInputPastEndOfFile); });
  EXPECT_EQ(end.exitCode, 255);
  const std::string_view prefix = "Input past end of file in module KELVORAN at address ";
  ASSERT_EQ(end.reportLine.substr(0, prefix.size()), prefix);
  // The address is not fixed by the test, so only its form is checked.
  EXPECT_TRUE(IsLocation(end.reportLine.substr(prefix.size()))) << end.reportLine;
  EXPECT_EQ(Row(14).substr(0, end.reportLine.size()), end.reportLine);
  EXPECT_EQ(Row(15), std::string(80, ' '));
  EXPECT_EQ(Row(16).substr(0, 32), "Hit any key to return to system ");
  EXPECT_EQ(Cell(14, 1).attribute, 0x1F);  // the cells keep their colours
  // The early keys were discarded and "k" was used up by the wait.
  EXPECT_EQ(machine.keysLeft(), 0u);
  EXPECT_TRUE(machine.screen().cursor.visible);
}

TEST_F(FailureReport, EveryErrorNumberHasItsMessage) {
  struct Expected {
    int number;
    std::string_view message;
  };
  // 99 stands for numbers without a message of their own, which get the general text.
  constexpr Expected kMessages[] = {
      {5, "Illegal function call"},   {6, "Overflow"},
      {7, "Out of memory"},           {13, "Type mismatch"},
      {62, "Input past end of file"}, {63, "Bad record number"},
      {67, "Too many files"},         {70, "Permission denied"},
      {75, "Path/File access error"}, {76, "Path not found"},
      {99, "Unprintable error"},
  };
  for (const Expected& expected : kMessages) {
    // A fresh machine for each number keeps the screen and keys of one report out of the next.
    platform::MemoryMachine local;
    console::Console localConsole(local);
    local.TypeAfterDiscard("k");
    try {
      localConsole.FailureReport(expected.number, "1234:ABCD");
    } catch (const platform::ProgramEnd& end) {
      EXPECT_EQ(end.reportLine,
                std::string(expected.message) + " in module KELVORAN at address 1234:ABCD");
    }
  }
}

TEST_F(FailureReport, OnTheLastRowTheWholeScreenScrolls) {
  console.Locate(1, 1);
  console.PrintText("top row");
  console.Locate(2, 1);
  console.PrintText("second row");
  console.Locate(25, 1);
  machine.TypeAfterDiscard(" ");
  // The first break scrolls before the message is written on row 25. Two more put it on row 23
  // with the prompt on 25, and the one after the key moves them to 22 and 24.
  const platform::ProgramEnd end = Ending([&] { console.FailureReport(13, "0000:0000"); });
  EXPECT_EQ(end.exitCode, 255);
  // Four line breaks from the last row scroll all 25 rows four times.
  EXPECT_EQ(Row(22).substr(0, 13), "Type mismatch");
  EXPECT_EQ(Row(24).substr(0, 11), "Hit any key");
  EXPECT_EQ(Row(1).substr(0, 10), std::string(10, ' '));
}

TEST_F(FailureReport, FromGraphicsModeEndsOnTheTextScreen) {
  console.SetScreenMode(12);
  machine.TypeAfterDiscard("k");
  // The error strikes while graphics are showing, yet the program must end in text mode.
  const platform::ProgramEnd end = Ending([&] { console.FailureReport(5, "0000:0000"); });
  EXPECT_EQ(end.exitCode, 255);
  EXPECT_EQ(machine.screen().mode(), platform::ScreenMode::kText);
}

TEST_F(FailureReport, QuitLeavesTheClearedTextScreenAsItIs) {
  console.SetColor(0, 7);
  console.ClearScreen();
  // No key is queued, because quitting does not wait for one.
  const platform::ProgramEnd end = Ending([&] { console.QuitProgram(); });
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_TRUE(end.reportLine.empty());
  // Row 25 still has the colours of ClearScreen, 0 on 7, so quitting neither scrolled nor cleared
  // again.
  EXPECT_EQ(Colours(25, {{0x70, '.'}}), std::string(80, '.'));
  EXPECT_TRUE(machine.screen().cursor.visible);
}

}  // namespace
}  // namespace kelvoran::testing
