// The program in the terminal the user has: the 80 x 24 most terminals open
// at, a notice below that while typed keys wait, small fonts, a pixel answer
// that comes late, and the presentation the user forces.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "support/kitty_stream.h"

namespace kelvoran::testing {
namespace {

using namespace std::chrono_literals;

struct CellSize {
  int width;
  int height;
};

constexpr std::string_view kSixelStart = "\x1bP0;1;0q";
constexpr std::string_view kKittyShow = "\x1b_Ga=T";
constexpr std::string_view kBraille = "\xe2\xa0";  // U+2800-U+283F
constexpr std::string_view kUpperHalfBlock = "\xe2\x96\x80";
constexpr std::string_view kAnotherDesign = "Do you wish to do another Y/N";

PtyTerminal::Options Sized(int rows, int columns) {
  PtyTerminal::Options options;
  options.rows = rows;
  options.columns = columns;
  return options;
}

// The terminal row (from 1) that shows the text; 0 where none does.
int RowShowing(const PtyTerminal& terminal, std::string_view text) {
  for (int row = 1; row <= terminal.screen().rows(); ++row) {
    if (terminal.RowText(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

// Every text in the terminal, each on a row below the one before.
::testing::AssertionResult ShowsInOrder(const PtyTerminal& terminal,
                                        const std::vector<std::string_view>& texts) {
  int previous = 0;
  for (const std::string_view text : texts) {
    const int row = RowShowing(terminal, text);
    if (row <= previous) {
      return ::testing::AssertionFailure()
             << "\"" << text << "\" is not shown below row " << previous << ":\n"
             << terminal.ScreenDump();
    }
    previous = row;
  }
  return ::testing::AssertionSuccess();
}

TEST(On80By24, EveryScreenIsShownAndTypedOnAsIn25Rows) {
  PtyTerminal terminal(KELVORAN_BINARY, Sized(24, 80));
  ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
  // The title's empty blue row is left out: its first and last rows stay.
  EXPECT_EQ(RowShowing(terminal, "ZEFT"), 1);
  EXPECT_EQ(RowShowing(terminal, kTitlePrompt), 24);
  EXPECT_TRUE(ShowsInOrder(terminal, {"TRANSISTOR MONOSTABLE MULTIVIBRATOR",
                                      "This program computes the values", kTitlePrompt}));
  EXPECT_EQ(terminal.Cursor(), std::make_pair(24, 55));

  terminal.Send("\r");
  ASSERT_TRUE(terminal.WaitForText("NPN design or PNP design.")) << terminal.ScreenDump();
  terminal.Send("N\r1\r");
  ASSERT_TRUE(terminal.WaitForText("The Supply shouldn't be less then 3 volts."))
      << terminal.ScreenDump();
  EXPECT_TRUE(ShowsInOrder(
      terminal, {"ZEFT - TRANSISTOR MONOSTABLE MULTIVIBRATOR", "NPN design or PNP design.  N",
                 "The Supply shouldn't be less then 3 volts.", "Press <ENTER> to try again.",
                 "<Q> to QUIT"}));

  terminal.Send("\r12\r.001\r5\r");
  ASSERT_TRUE(terminal.WaitForText(kAnotherDesign)) << terminal.ScreenDump();
  // The worked example's labels and panel, the check and the question: the
  // empty rows inside the frame are what is left out.
  EXPECT_TRUE(
      ShowsInOrder(terminal, {"ZEFT - TRANSISTOR MONOSTABLE MULTIVIBRATOR", "Q1", "Q2", "R1", "R4",
                              "C1", "Time", "Trigger", "Expected pulse with these parts",
                              "Trigger pulse should be no longer", kAnotherDesign}));
  EXPECT_TRUE(terminal.ScreenContains(".1 uf"));
  EXPECT_TRUE(terminal.ScreenContains("+Vcc"));
  EXPECT_TRUE(terminal.ScreenContains("Out"));

  terminal.Send("Y");
  ASSERT_TRUE(terminal.WaitForText("NPN design or PNP design.")) << terminal.ScreenDump();
  terminal.Send("ab\x03");
  ASSERT_TRUE(terminal.WaitForText("Hit any key to return to system")) << terminal.ScreenDump();
  EXPECT_TRUE(ShowsInOrder(terminal, {"ZEFT", "NPN design or PNP design.  ab*Break*",
                                      "Hit any key to return to system"}));
  const auto status = PressAKeyUntilExit(terminal);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0})) << Describe(*status);
  ExpectTerminalRestored(terminal);
}

// A design whose check fills its rows: rows of drawing alone give way before
// any text does.
TEST(On80By24, EveryLineOfAFullCheckStays) {
  PtyTerminal terminal(KELVORAN_BINARY, Sized(24, 80));
  ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
  terminal.Send("\rP\r-80\r.01\r\r");
  ASSERT_TRUE(terminal.WaitForText(kAnotherDesign)) << terminal.ScreenDump();
  EXPECT_TRUE(
      ShowsInOrder(terminal, {"ZEFT - TRANSISTOR MONOSTABLE MULTIVIBRATOR", "Q1", "-Vcc ", "Time",
                              "Trigger", "Expected pulse", "Worst case", "C1 recharges",
                              "Q2 base reverse", "Q1 C-E", "Trigger pulse should be no longer",
                              "Q2 C-E", "R2 dissipates", "C1 works at", kAnotherDesign}));
}

TEST(On80By20, KeysWaitUnderTheNoticeUntilTheScreenCanBeSeen) {
  PtyTerminal terminal(KELVORAN_BINARY, Sized(20, 80));
  ASSERT_TRUE(terminal.WaitForText("Terminal too small: needs 80 x 24")) << terminal.ScreenDump();
  terminal.Send("\r");
  // Given time, the Enter still does nothing the program shows.
  EXPECT_FALSE(terminal.WaitForText("NPN design", 300ms * kSanitizerSlowdown));
  const std::size_t beforeResize = terminal.output().size();
  EXPECT_EQ(terminal.output().find(kTitlePrompt), std::string::npos);
  terminal.Resize(24, 80);
  // The title comes first, and the Enter then acts on it.
  ASSERT_TRUE(terminal.WaitForText("NPN design or PNP design.")) << terminal.ScreenDump();
  const std::size_t title = terminal.output().find(kTitlePrompt, beforeResize);
  ASSERT_NE(title, std::string::npos);
  EXPECT_LT(title, terminal.output().find("NPN design or PNP design.", beforeResize));
}

// Sixel raster attributes ("1;1;WIDTH;HEIGHT) of every picture in the output.
std::vector<std::pair<int, int>> SixelSizes(const std::string& output) {
  std::vector<std::pair<int, int>> sizes;
  for (std::size_t at = output.find(kSixelStart); at != std::string::npos;
       at = output.find(kSixelStart, at + 1)) {
    int width = 0;
    int height = 0;
    if (std::sscanf(output.c_str() + at + kSixelStart.size(), "\"1;1;%d;%d", &width, &height) ==
        2) {
      sizes.emplace_back(width, height);
    }
  }
  return sizes;
}

// xterm -ti vt340 with its 6 x 13 font: 80 x 30 cells are 480 x 390 pixels.
// With 13 x 25 cells, 24 rows hold the picture at its own pixels.
struct SmallFontCase {
  std::string_view name;
  int rows;
  int columns;
  CellSize cell;
  std::string answer;
  std::string_view picture;  // how the design screen goes out
};

constexpr std::string_view kSixelTerminal = "\x1b[?63;1;2;4;6c";
constexpr std::string_view kKittyTerminal = "\x1b_Gi=31;OK\x1b\\\x1b[?62;c";

const SmallFontCase kSmallFontCases[] = {
    {"sixel, 6 x 13, 80 x 30", 30, 80, {6, 13}, std::string(kSixelTerminal), kBraille},
    {"sixel, 6 x 13, 107 x 37", 37, 107, {6, 13}, std::string(kSixelTerminal), kSixelStart},
    {"kitty, 6 x 13, 80 x 30", 30, 80, {6, 13}, std::string(kKittyTerminal), kBraille},
    {"kitty, 6 x 13, 107 x 37", 37, 107, {6, 13}, std::string(kKittyTerminal), kKittyShow},
    {"sixel, 13 x 25, 80 x 24", 24, 80, {13, 25}, std::string(kSixelTerminal), kSixelStart},
    {"kitty, 13 x 25, 80 x 24", 24, 80, {13, 25}, std::string(kKittyTerminal), kKittyShow},
};

TEST(SmallFont, ThePictureIsNeverShrunkBelowItsPixels) {
  for (const SmallFontCase& window : kSmallFontCases) {
    SCOPED_TRACE(window.name);
    PtyTerminal::Options options = Sized(window.rows, window.columns);
    options.pixelWidth = window.columns * window.cell.width;
    options.pixelHeight = window.rows * window.cell.height;
    options.queryAnswer = window.answer;
    PtyTerminal terminal(KELVORAN_BINARY, options);
    ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));
    // A kitty picture comes in chunks: it is whole once its last one has ended.
    ASSERT_TRUE(terminal.WaitUntil([&] {
      const std::string& output = terminal.output();
      const std::size_t at = output.find(window.picture);
      if (at == std::string::npos || window.picture != kKittyShow) return at != std::string::npos;
      const std::size_t last = output.find("m=0;", at);
      return last != std::string::npos && output.find("\x1b\\", last) != std::string::npos;
    })) << terminal.ScreenDump();
    for (const auto& [width, height] : SixelSizes(terminal.output())) {
      EXPECT_EQ(width, 640);
      EXPECT_EQ(height, 480);
    }
    if (window.picture == kKittyShow) {
      // At its own pixels: no cells named for the terminal to scale it to.
      const std::vector<KittyCommand> commands = KittyCommands(terminal.output());
      const auto show = std::find_if(commands.begin(), commands.end(), [](const KittyCommand& c) {
        return c.keys.contains("a") && c.keys.at("a") == "T";
      });
      ASSERT_NE(show, commands.end());
      EXPECT_FALSE(show->keys.contains("c"));
      const auto picture =
          DecodeKittyPicture(commands, static_cast<std::size_t>(show - commands.begin()));
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->width, 640);
      EXPECT_EQ(picture->height, 480);
    }
    if (window.picture == kBraille) {
      EXPECT_TRUE(terminal.WaitForText(kAnotherDesign)) << terminal.ScreenDump();
      EXPECT_EQ(terminal.output().find(kSixelStart), std::string::npos);
      EXPECT_EQ(terminal.output().find(kKittyShow), std::string::npos);
    }
  }
}

struct LateCase {
  std::string_view name;
  std::vector<std::pair<std::string, std::string>> environment;
  std::string answer;        // at once: the device attributes
  std::string_view picture;  // how the design screen goes out
};

// tmux inside kitty answers the device attributes itself and passes kitty's
// answer on after them; on a busy machine it can come after the wait, as can
// any terminal's over a slow link.
const LateCase kLateCases[] = {
    {"kitty", {{"TERM", "xterm-kitty"}}, "\x1b[?62;c", kKittyShow},
    {"tmux in kitty",
     {{"TERM", "screen-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}},
     "\x1b[?1;2c",
     "\x1bPtmux;\x1b\x1b_Ga=t,"},
};

TEST(LateAnswer, AKittyAnswerAfterTheWaitStillBringsPictures) {
  for (const LateCase& late : kLateCases) {
    SCOPED_TRACE(late.name);
    PtyTerminal::Options options = Sized(30, 80);
    options.environment = late.environment;
    options.queryAnswer = late.answer;
    options.lateAnswer = "\x1b_Gi=31;OK\x1b\\";
    options.lateAnswerDelay = 400ms;
    PtyTerminal terminal(KELVORAN_BINARY, options);
    ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
    // Long after the title, the answer comes.
    terminal.WaitUntil([] { return false; }, 600ms);
    ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));
    ASSERT_TRUE(terminal.WaitUntil([&] {
      return terminal.output().find(late.picture) != std::string::npos;
    })) << terminal.ScreenDump();
    EXPECT_EQ(terminal.output().find(kBraille), std::string::npos);
    // Its answer never reached the keyboard.
    EXPECT_EQ(terminal.output().find("Redo from start"), std::string::npos);
  }
}

struct ForcedCase {
  std::string_view value;
  std::string_view picture;
};

const ForcedCase kForcedCases[] = {
    {"kitty", kKittyShow}, {"sixel", kSixelStart}, {"blocks", kUpperHalfBlock},
    {"Braille", kBraille}, {"auto", kBraille},     {"", kBraille},
};

// libvterm answers as a terminal without pixels; the variable overrides it.
TEST(GraphicsVariable, EachValueGivesItsPresentation) {
  for (const ForcedCase& forced : kForcedCases) {
    SCOPED_TRACE(forced.value);
    PtyTerminal::Options options = Sized(30, 80);
    options.pixelWidth = 640;
    options.pixelHeight = 480;
    options.environment.emplace_back("KELVORAN_GRAPHICS", forced.value);
    PtyTerminal terminal(KELVORAN_BINARY, options);
    ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));
    ASSERT_TRUE(terminal.WaitUntil([&] {
      return terminal.output().find(forced.picture) != std::string::npos;
    })) << terminal.ScreenDump();
    for (const ForcedCase& other : kForcedCases) {
      if (other.picture == forced.picture) continue;
      EXPECT_EQ(terminal.output().find(other.picture), std::string::npos) << other.value;
    }
  }
}

TEST(GraphicsVariable, AnUnknownValueIsNamedAndTheTerminalLeftAlone) {
  PtyTerminal::Options options;
  options.environment.emplace_back("KELVORAN_GRAPHICS", "pixels");
  PtyTerminal terminal(KELVORAN_BINARY, options);
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, (ExitStatus{true, 2, 0})) << Describe(*status);
  EXPECT_EQ(terminal.errorOutput(),
            "kelvoran: KELVORAN_GRAPHICS=pixels is not one of kitty, sixel, blocks, braille or "
            "auto\n");
  EXPECT_EQ(terminal.output(), "");
}

}  // namespace
}  // namespace kelvoran::testing
