// Terminals that cannot do what the program needs, and a locale whose
// character set is not UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "e2e/e2e_fixture.h"

namespace kelvoran::testing {
namespace {

TEST(UnsuitableTerminal, IsToldWhyAndGetsNoEscapeSequence) {
  PtyTerminal terminal(KELVORAN_BINARY, {.environment = {{"TERM", "dumb"}}});
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, (ExitStatus{true, 2, 0})) << Describe(*status);
  EXPECT_EQ(terminal.errorOutput(),
            "kelvoran: TERM=dumb cannot move its cursor to any place: kelvoran needs a terminal "
            "that can move its cursor to any place on the screen\n");
  EXPECT_EQ(terminal.output(), "");
  EXPECT_TRUE(SameAttributes(terminal.attributesBefore(), terminal.AttributesNow()));
}

// In the C locale every character is ASCII: the frames as + - |, the ohm
// sign as R, the design screen's drawing in blocks that ASCII stands in for.
TEST(AsciiLocale, AWholeDesignIsWrittenInAscii) {
  PtyTerminal terminal(
      KELVORAN_BINARY,
      {.rows = kGraphicsRows, .environment = {{"TERM", "xterm-256color"}, {"LC_ALL", "C"}}});
  ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));
  const ScreenView graphics(terminal, kGraphicsRows);
  ASSERT_TRUE(terminal.WaitUntil([&] { return ResultsShown(graphics); })) << terminal.ScreenDump();
  EXPECT_TRUE(graphics.Shows(5, 10, " 12 KR")) << terminal.ScreenDump();
  terminal.Send("n");
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0})) << Describe(*status);
  const std::string& output = terminal.output();
  EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](char byte) {
    return static_cast<unsigned char>(byte) < 0x80;
  })) << terminal.ScreenDump();
  ExpectTerminalRestored(terminal);
}

}  // namespace
}  // namespace kelvoran::testing
