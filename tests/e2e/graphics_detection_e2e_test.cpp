// How the graphics screen reaches terminals that answer the start-up queries
// in different ways: sixel, kitty graphics, or braille cells for the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>

#include "e2e/e2e_fixture.h"

namespace kelvoran::testing {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kSixelStart = "\x1bP0;1q";
constexpr std::string_view kKittyTransmit = "\x1b_Ga=T";
constexpr std::string_view kBrailleBlock = "\xe2\xa0";  // U+2800-U+283F

struct Terminal {
  std::string_view name;
  std::string answer;
  int pixelWidth;
  int pixelHeight;
  std::string_view expected;  // what the design screen is drawn with
  milliseconds startUpLimit;  // start-up to the title screen
};

const Terminal kTerminals[] = {
    {"sixel, cell size from the query", "\x1b[6;16;8t\x1b[?63;1;2;4;6c", 0, 0, kSixelStart,
     milliseconds(100)},
    {"sixel, cell size from the window", "\x1b[?62;4c", 800, 600, kSixelStart, milliseconds(100)},
    {"kitty", std::string("\x1b_Gi=31;OK\x1b\\\x1b[?62;c"), 0, 0, kKittyTransmit,
     milliseconds(100)},
    {"neither", "\x1b[?62;1;6c", 0, 0, kBrailleBlock, milliseconds(100)},
    {"sixel but no cell size", "\x1b[?62;4c", 0, 0, kBrailleBlock, milliseconds(100)},
    // A terminal that answers nothing holds start-up up to the time limit.
    {"silent", "", 0, 0, kBrailleBlock, milliseconds(400)},
};

PtyTerminal::Options OptionsFor(const Terminal& kind) {
  PtyTerminal::Options options;
  options.rows = 30;
  options.queryAnswer = kind.answer;
  options.pixelWidth = kind.pixelWidth;
  options.pixelHeight = kind.pixelHeight;
  return options;
}

// The quickest of a few starts, so that a busy machine does not count.
Clock::duration StartUpTime(const Terminal& kind) {
  Clock::duration quickest = Clock::duration::max();
  for (int attempt = 0; attempt < 3; ++attempt) {
    const Clock::time_point start = Clock::now();
    PtyTerminal terminal(KELVORAN_BINARY, OptionsFor(kind));
    if (!terminal.WaitForText(kTitlePrompt)) continue;
    quickest = std::min(quickest, Clock::now() - start);
  }
  return quickest;
}

TEST(GraphicsDetectionOnPty, StartUpWaitsOnlyForATerminalThatAnswersNothing) {
  for (const Terminal& kind : kTerminals) {
    SCOPED_TRACE(kind.name);
    EXPECT_LT(StartUpTime(kind), kind.startUpLimit * kSanitizerSlowdown);
  }
}

TEST(GraphicsDetectionOnPty, EachTerminalGetsWhatItCanShow) {
  for (const Terminal& kind : kTerminals) {
    SCOPED_TRACE(kind.name);
    PtyTerminal terminal(KELVORAN_BINARY, OptionsFor(kind));
    ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();

    terminal.Send("\rN\r12\r.001\r5\r");
    ASSERT_TRUE(terminal.WaitUntil([&] {
      return terminal.output().find(kind.expected) != std::string::npos;
    })) << terminal.ScreenDump();
    // Replies never reach the keyboard: the dialog took the answers as typed.
    EXPECT_EQ(terminal.output().find("Redo from start"), std::string::npos);

    terminal.Send("y");
    ASSERT_TRUE(terminal.WaitForText("NPN design or PNP design."));
    if (kind.expected == kKittyTransmit) {
      // Leaving the graphics screen removes the picture.
      EXPECT_NE(terminal.output().find("\x1b_Ga=d"), std::string::npos);
    }
    terminal.Send("q\r");
    const auto status = terminal.WaitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);
  }
}

TEST(GraphicsDetectionOnPty, KeysTypedDuringTheQueriesStayKeys) {
  PtyTerminal::Options options;
  options.queryAnswer = "";  // no answer: the program waits out its limit
  PtyTerminal terminal(KELVORAN_BINARY, options);
  ASSERT_TRUE(
      terminal.WaitUntil([&] { return terminal.output().find("\x1b[c") != std::string::npos; }));
  terminal.Send("x\r");
  ASSERT_TRUE(terminal.WaitForText("NPN design or PNP design.")) << terminal.ScreenDump();
}

}  // namespace
}  // namespace kelvoran::testing
