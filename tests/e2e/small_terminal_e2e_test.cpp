// The program in the terminal the user has: the 80 x 24 most terminals open
// at and the 80 x 23 of tmux inside one, a notice below 80 x 22 while typed
// keys wait, small fonts, a pixel answer
// that comes late, and the presentation the user forces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "e2e/in_memory_design_screen.h"
#include "platform/terminal_graphics/block_frame.h"
#include "support/kitty_stream.h"

namespace kelvoran::testing {
namespace {

using namespace std::chrono_literals;

struct CellSize {
  int width;
  int height;
};

constexpr std::string_view kSixelStart = "\x1bP0;1q";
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

// Waits until every text stands in the terminal, each below the one before.
// A screen comes in pieces: its first rows may stand while the rest is on
// its way.
::testing::AssertionResult ComesToShowInOrder(PtyTerminal& terminal,
                                              const std::vector<std::string_view>& texts) {
  terminal.WaitUntil([&] { return static_cast<bool>(ShowsInOrder(terminal, texts)); });
  return ShowsInOrder(terminal, texts);
}

// 80 x 24, tmux's 80 x 23 pane in a terminal of that size, and 80 x 22.
TEST(InFewerRows, EveryScreenIsShownAndTypedOnAsIn25Rows) {
  for (const int rows : {24, 23, 22}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    PtyTerminal terminal(KELVORAN_BINARY, Sized(rows, 80));
    ASSERT_TRUE(terminal.WaitUntil([&] { return TitleShown(terminal); })) << terminal.ScreenDump();
    // Empty blue rows are left out: the title's first and last rows stay.
    EXPECT_EQ(RowShowing(terminal, "ZEFT"), 1);
    EXPECT_EQ(RowShowing(terminal, kTitlePrompt), rows);
    EXPECT_TRUE(ShowsInOrder(terminal, {"TRANSISTOR MONOSTABLE MULTIVIBRATOR",
                                        "This program computes the values", kTitlePrompt}));
    EXPECT_EQ(terminal.Cursor(), std::make_pair(rows, 55));

    terminal.Send("\r");
    ASSERT_TRUE(terminal.WaitForText("NPN design or PNP design.")) << terminal.ScreenDump();
    terminal.Send("N\r1\r");
    EXPECT_TRUE(ComesToShowInOrder(
        terminal, {"ZEFT - TRANSISTOR MONOSTABLE MULTIVIBRATOR", "NPN design or PNP design.  N",
                   "The Supply shouldn't be less then 3 volts.", "Press <ENTER> to try again.",
                   "<Q> to QUIT"}));

    terminal.Send("\r12\r.001\r5\r");
    // The worked example's labels, panel and every line of its check, and
    // the question.
    EXPECT_TRUE(ComesToShowInOrder(
        terminal,
        {"ZEFT - TRANSISTOR MONOSTABLE MULTIVIBRATOR", "Q1   ", "Q2   ", "R1   ", "R2   ", "R3   ",
         "R4   ", "C1   ", "Vcc  ", "Time ", "Trigger", "Expected pulse with these parts",
         "Worst case", "R2 13K from the same series", "C1 recharges", "Q2 base reverse",
         "Trigger pulse should be no longer", "C1 works at", kAnotherDesign}));
    for (const std::string_view label : {".1 uf", "12 Volts", ".001 Sec", "+Vcc", "Out", "R4"})
      EXPECT_TRUE(terminal.ScreenContains(label)) << label;

    terminal.Send("Y");
    ASSERT_TRUE(terminal.WaitForText("NPN design or PNP design.")) << terminal.ScreenDump();
    terminal.Send("ab\x03");
    EXPECT_TRUE(ComesToShowInOrder(terminal, {"ZEFT", "NPN design or PNP design.  ab*Break*",
                                              "Hit any key to return to system"}));
    const auto status = PressAKeyUntilExit(terminal);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (ExitStatus{true, 0, 0})) << Describe(*status);
    ExpectTerminalRestored(terminal);
  }
}

// A design whose check fills its rows: drawing gives way before any text does.
TEST(InFewerRows, EveryLineOfAFullCheckStays) {
  for (const int rows : {24, 22}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    PtyTerminal terminal(KELVORAN_BINARY, Sized(rows, 80));
    ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
    terminal.Send("\rP\r-80\r.01\r\r");
    EXPECT_TRUE(ComesToShowInOrder(
        terminal, {"ZEFT - TRANSISTOR MONOSTABLE MULTIVIBRATOR", "Q1", "-Vcc ", "Time", "Trigger",
                   "Expected pulse", "Worst case", "C1 recharges", "Q2 base reverse", "Q1 C-E",
                   "Trigger pulse should be no longer", "Q2 C-E", "R2 dissipates", "C1 works at",
                   kAnotherDesign}));
  }
}

// The inked parts of a cell of a form: braille dots, or block halves;
// nothing for a character of neither (text, an arrow).
std::optional<unsigned> InkedParts(char32_t character) {
  if (character == U' ') return 0u;
  if (character >= 0x2800 && character <= 0x28FF) return static_cast<unsigned>(character - 0x2800);
  if (character == U'\u2580') return 1u;
  if (character == U'\u2584') return 2u;
  if (character == U'\u2588') return 3u;
  return std::nullopt;
}

using Grid = std::vector<std::vector<char32_t>>;

Grid GridOf(const PtyTerminal& terminal) {
  Grid grid(static_cast<std::size_t>(terminal.screen().rows()));
  for (int row = 1; row <= terminal.screen().rows(); ++row)
    for (int column = 1; column <= 80; ++column)
      grid[static_cast<std::size_t>(row - 1)].push_back(terminal.screen().Character(row, column));
  return grid;
}

// The letters and digits of a row: a row of text is known by them.
std::string Letters(const std::vector<char32_t>& row) {
  std::string letters;
  for (const char32_t c : row)
    if (c < 0x80 && std::isalnum(static_cast<int>(c))) letters += static_cast<char>(c);
  return letters;
}

PtyTerminal::Options Forced(int rows, std::string_view form) {
  PtyTerminal::Options options = Sized(rows, 80);
  options.environment.emplace_back("KELVORAN_GRAPHICS", form);
  return options;
}

// The worked example's design screen at 80 x 30 in a fallback form, once
// every cell shows what the in-memory design screen does in that form.
Grid WholeDesignScreen(std::string_view form) {
  const auto frame = InMemoryFallbackFrame(
      "\rN\r12\r0.001\r5\r", form == "braille" ? platform::terminal_graphics::BrailleFrame
                                               : platform::terminal_graphics::HalfBlockFrame);
  PtyTerminal terminal(KELVORAN_BINARY, Forced(30, form));
  EXPECT_TRUE(DesignEntered(terminal, kWorkedExample));
  EXPECT_TRUE(ComesToShow(terminal, frame));
  return GridOf(terminal);
}

// What of the whole screen the fewer rows do not show: every row of text in
// its order, and every dot or half inked in a row of drawing alone inked in
// the same column of a row shown between the same two rows of text, every
// arrow standing there. Empty where nothing is lost.
std::vector<std::string> Lost(const Grid& whole, const Grid& fewer) {
  const int last = static_cast<int>(fewer.size()) - 1;
  // Where each row of text of the whole screen stands in the fewer rows.
  std::vector<int> textAt(whole.size(), -1);
  int shown = 0;
  for (std::size_t row = 0; row < whole.size(); ++row) {
    if (Letters(whole[row]).empty()) continue;
    while (shown <= last && Letters(fewer[static_cast<std::size_t>(shown)]) != Letters(whole[row]))
      ++shown;
    if (shown > last) return {"row " + std::to_string(row) + " of text is not shown"};
    textAt[row] = shown;
  }
  std::vector<std::string> lost;
  for (std::size_t row = 0; row < whole.size(); ++row) {
    if (textAt[row] >= 0) continue;
    // The rows of text around it, and the rows that may show it.
    int above = 0;
    for (std::size_t r = row; r-- > 0;)
      if (textAt[r] >= 0) {
        above = textAt[r];
        break;
      }
    int below = last;
    for (std::size_t r = row + 1; r < whole.size(); ++r)
      if (textAt[r] >= 0) {
        below = textAt[r];
        break;
      }
    for (std::size_t column = 0; column < 80; ++column) {
      const char32_t wanted = whole[row][column];
      const auto parts = InkedParts(wanted);
      if (parts == 0u) continue;
      bool found = false;
      for (int t = above; t <= below && !found; ++t) {
        const char32_t got = fewer[static_cast<std::size_t>(t)][column];
        const auto gotParts = InkedParts(got);
        found = parts ? gotParts && (*gotParts & *parts) == *parts : got == wanted;
      }
      if (!found) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "row %zu, column %zu: U+%04X is not shown in rows %d to %d", row, column,
                      static_cast<unsigned>(wanted), above, below);
        lost.emplace_back(text);
      }
    }
  }
  return lost;
}

// At 80 x 24 the rows of drawing alone are put together, not left out.
TEST(On80By24, NoStrokeOfTheDrawingIsLost) {
  for (const std::string_view form : {"braille", "blocks"}) {
    SCOPED_TRACE(form);
    const Grid whole = WholeDesignScreen(form);
    std::ptrdiff_t inked = 0;
    for (const auto& row : whole) {
      if (!Letters(row).empty()) continue;
      inked +=
          std::count_if(row.begin(), row.end(), [](char32_t c) { return InkedParts(c) != 0u; });
    }
    EXPECT_GT(inked, 100);  // the drawing's rows were read
    PtyTerminal terminal(KELVORAN_BINARY, Forced(24, form));
    ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));
    // The screen comes in pieces: its strokes are looked for until all stand.
    terminal.WaitUntil([&] { return Lost(whole, GridOf(terminal)).empty(); });
    for (const std::string& stroke : Lost(whole, GridOf(terminal))) ADD_FAILURE() << stroke;
  }
}

TEST(On80By21, KeysWaitUnderTheNoticeUntilTheScreenCanBeSeen) {
  PtyTerminal terminal(KELVORAN_BINARY, Sized(21, 80));
  ASSERT_TRUE(terminal.WaitForText("Terminal too small: needs 80 x 22")) << terminal.ScreenDump();
  EXPECT_TRUE(terminal.ScreenContains("Ctrl-C quits"));
  terminal.Send("\r");
  // Given time, the Enter still does nothing the program shows.
  EXPECT_FALSE(terminal.WaitForText("NPN design", 300ms * kSanitizerSlowdown));
  const std::size_t beforeResize = terminal.output().size();
  EXPECT_EQ(terminal.output().find(kTitlePrompt), std::string::npos);
  terminal.Resize(22, 80);
  // The title comes first, and the Enter then acts on it.
  ASSERT_TRUE(terminal.WaitForText("NPN design or PNP design.")) << terminal.ScreenDump();
  const std::size_t title = terminal.output().find(kTitlePrompt, beforeResize);
  ASSERT_NE(title, std::string::npos);
  EXPECT_LT(title, terminal.output().find("NPN design or PNP design.", beforeResize));
}

// A window that cannot grow (a tiling manager, a fixed pane) does not hold
// the user: Ctrl-C ends the program under the notice, on any screen.
TEST(On80By21, CtrlCUnderTheNoticeEndsTheProgram) {
  for (const bool design : {false, true}) {
    SCOPED_TRACE(design ? "the design screen" : "start-up");
    PtyTerminal terminal(KELVORAN_BINARY, Sized(design ? 30 : 21, 80));
    if (design) {
      ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));
      ASSERT_TRUE(terminal.WaitForText(kAnotherDesign)) << terminal.ScreenDump();
      terminal.Resize(12, 60);
    }
    ASSERT_TRUE(terminal.WaitForText("Ctrl-C quits")) << terminal.ScreenDump();
    terminal.Send("q\x1b");
    EXPECT_FALSE(terminal.WaitForExit(200ms * kSanitizerSlowdown)) << "another key ended it";
    terminal.Send("\x03");
    const auto status = terminal.WaitForExit();
    ASSERT_TRUE(status) << terminal.ScreenDump();
    EXPECT_EQ(*status, (ExitStatus{true, 0, 0})) << Describe(*status);
    ExpectTerminalRestored(terminal);
    EXPECT_EQ(terminal.output().find("*Break*"), std::string::npos);
  }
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

// tmux inside kitty, kitty's answer passed on at any moment from the start
// to well after the wait: during the wait, just at its end, while the title
// or the dialog is shown, with keys coming in. Every start ends in pixels.
TEST(LateAnswer, TmuxInKittySwitchesToPicturesWhenEverKittyAnswers) {
  constexpr int kStarts = 50;
  constexpr int kAtOnce = 10;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay(0, 600);
  std::vector<int> delays(kStarts);
  for (int& d : delays) d = delay(random);
  std::vector<std::string> failures(kStarts);
  const auto start = [&](int which) {
    PtyTerminal::Options options = Sized(30, 80);
    options.environment = {{"TERM", "screen-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}};
    options.queryAnswer = "\x1b[?1;2c";
    options.lateAnswer = "\x1b_Gi=31;OK\x1b\\";
    options.lateAnswerDelay = std::chrono::milliseconds(delays[static_cast<std::size_t>(which)]);
    PtyTerminal terminal(KELVORAN_BINARY, options);
    std::string& failure = failures[static_cast<std::size_t>(which)];
    if (!EnterDesign(terminal, kWorkedExample, failure)) return;
    const bool picture = terminal.WaitUntil(
        [&] { return terminal.output().find("\x1bPtmux;\x1b\x1b_Ga=") != std::string::npos; },
        5s * kSanitizerSlowdown);
    if (!picture) failure = "no picture:\n" + terminal.ScreenDump();
  };
  for (int first = 0; first < kStarts; first += kAtOnce) {
    std::vector<std::thread> runs;
    for (int which = first; which < first + kAtOnce && which < kStarts; ++which)
      runs.emplace_back(start, which);
    for (std::thread& run : runs) run.join();
  }
  int pictures = 0;
  for (int which = 0; which < kStarts; ++which) {
    const std::string& failure = failures[static_cast<std::size_t>(which)];
    pictures += failure.empty();
    EXPECT_EQ(failure, "") << "answer after " << delays[static_cast<std::size_t>(which)] << " ms";
  }
  EXPECT_EQ(pictures, kStarts);
}

struct ForcedCase {
  std::string_view value;
  std::optional<std::string> answer;  // nothing: libvterm's own, no pixels
  std::string_view picture;
  std::string_view note;  // on standard error at the end
};

constexpr std::string_view kKittyNote =
    "kelvoran: KELVORAN_GRAPHICS=kitty: the terminal did not answer that it shows kitty "
    "graphics, so the design screen was drawn in its cells\n";
constexpr std::string_view kSixelNote =
    "kelvoran: KELVORAN_GRAPHICS=sixel: the terminal did not answer that it shows sixel, so the "
    "design screen was drawn in its cells\n";
constexpr std::string_view kKittyAndSixelTerminal = "\x1b_Gi=31;OK\x1b\\\x1b[?63;1;2;4;6c";

const ForcedCase kForcedCases[] = {
    {"kitty", std::string(kKittyAndSixelTerminal), kKittyShow, ""},
    {"sixel", std::string(kKittyAndSixelTerminal), kSixelStart, ""},
    {"kitty", std::nullopt, kBraille, kKittyNote},
    {"sixel", std::string(kKittyTerminal), kBraille, kSixelNote},
    {"blocks", std::string(kKittyAndSixelTerminal), kUpperHalfBlock, ""},
    {"Braille", std::nullopt, kBraille, ""},
    {"auto", std::nullopt, kBraille, ""},
    {"", std::nullopt, kBraille, ""},
};

// The variable chooses among what the terminal confirms; a protocol it does
// not confirm would show nothing, or its data as text: there the cells stand
// in, the question readable, and a note at the end says why.
TEST(GraphicsVariable, EachValueGivesItsPresentation) {
  for (const ForcedCase& forced : kForcedCases) {
    SCOPED_TRACE(std::string(forced.value) + (forced.answer ? " confirmed" : " unconfirmed"));
    PtyTerminal::Options options = Sized(30, 80);
    options.pixelWidth = 640;
    options.pixelHeight = 480;
    options.queryAnswer = forced.answer;
    options.environment.emplace_back("KELVORAN_GRAPHICS", forced.value);
    PtyTerminal terminal(KELVORAN_BINARY, options);
    ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));
    ASSERT_TRUE(terminal.WaitUntil([&] {
      return terminal.output().find(forced.picture) != std::string::npos;
    })) << terminal.ScreenDump();
    for (const std::string_view other : {kKittyShow, kSixelStart, kUpperHalfBlock, kBraille}) {
      if (other == forced.picture) continue;
      EXPECT_EQ(terminal.output().find(other), std::string::npos) << other;
    }
    if (forced.picture == kBraille) {
      EXPECT_TRUE(terminal.WaitForText(kAnotherDesign)) << terminal.ScreenDump();
    }
    terminal.Send("n");
    ASSERT_TRUE(terminal.WaitForExit());
    EXPECT_EQ(terminal.errorOutput(), forced.note);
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
