// Terminals that cannot do what the program needs, and a locale whose
// character set is not UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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
// sign as R, the design screen's drawing in ASCII strokes.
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

// The emitter arrows' letters outside words: `v` where an arrow points away
// from the base (NPN), `^` where it points at it (PNP).
std::string EmitterLetters(const PtyTerminal& terminal) {
  std::string letters;
  const auto isLetter = [](char32_t c) { return c < 0x80 && std::isalpha(static_cast<int>(c)); };
  for (int row = 1; row <= terminal.screen().rows(); ++row) {
    for (int column = 2; column < terminal.screen().columns(); ++column) {
      const char32_t c = terminal.screen().Character(row, column);
      if ((c == U'v' || c == U'^') && !isLetter(terminal.screen().Character(row, column - 1)) &&
          !isLetter(terminal.screen().Character(row, column + 1))) {
        letters += static_cast<char>(c);
      }
    }
  }
  return letters;
}

// Without braille or the diagonal arrows, NPN and PNP still differ at a
// glance, in the strokes and in blocks alike.
TEST(AsciiLocale, NpnAndPnpDifferInTheEmitterCells) {
  struct Case {
    std::string_view graphics;
    DesignAnswers design;
    std::string_view letters;
  };
  const Case kCases[] = {
      {"", kWorkedExample, "vv"},
      {"", {"P", "-12", "0.001", "5"}, "^^"},
      {"blocks", kWorkedExample, "vv"},
      {"blocks", {"P", "-12", "0.001", "5"}, "^^"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.design.designType) + " " + std::string(c.graphics));
    PtyTerminal terminal(KELVORAN_BINARY,
                         {.rows = kGraphicsRows,
                          .environment = {{"TERM", "xterm-256color"},
                                          {"LC_ALL", "C"},
                                          {"KELVORAN_GRAPHICS", std::string(c.graphics)}}});
    ASSERT_TRUE(DesignEntered(terminal, c.design));
    const ScreenView graphics(terminal, kGraphicsRows);
    ASSERT_TRUE(terminal.WaitUntil([&] { return ResultsShown(graphics); }))
        << terminal.ScreenDump();
    EXPECT_EQ(EmitterLetters(terminal), c.letters) << terminal.ScreenDump();
  }
}

}  // namespace
}  // namespace kelvoran::testing
