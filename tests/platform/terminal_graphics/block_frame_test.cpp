/*
 * Checks the two block-character renderings of the graphics screen, half blocks and shades. Single
 * cells are painted pixel by pixel in two colours and converted both ways, which pins the
 * character chosen for each pattern. Whole frames of the finished design screen then show that
 * strokes become blocks while text cells keep their letters.
 */
#include "platform/terminal_graphics/block_frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "platform/terminal_graphics/finished_design_screen.h"

namespace kelvoran::testing {
namespace {

using platform::ScreenMemory;
using platform::ScreenMode;
using platform::terminal_graphics::FallbackCell;
using platform::terminal_graphics::HalfBlockCell;
using platform::terminal_graphics::HalfBlockFrame;
using platform::terminal_graphics::ShadeCell;
using platform::terminal_graphics::ShadeFrame;

constexpr std::uint8_t kBlue = 1;
constexpr std::uint8_t kWhite = 15;

// Paints the pixels of the cell at row 2, column 3 (x 24-31, y 32-47) for
// which `lit(x, y)` holds, in cell coordinates, white on blue.
ScreenMemory CellWith(const std::function<bool(int, int)>& lit) {
  ScreenMemory screen;
  screen.SwitchMode(ScreenMode::kGraphics);
  // Rows and columns count from 0 and a cell is 8 x 16 pixels, so the origin is x = 3 * 8 = 24, y
  // = 2 * 16 = 32. Every pixel of the cell is painted, so no earlier colour counts.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) screen.SetPixel(24 + x, 32 + y, lit(x, y) ? kWhite : kBlue);
  return screen;
}

TEST(BlockFrame, EachCellTakesTheBlockThatShowsItsPixels) {
  struct Case {
    std::string_view name;
    std::function<bool(int, int)> lit;
    char32_t halfBlock;
    char32_t shade;
  };
  // Of a cell's 128 pixels, the vertical line and the diagonal light 16 each, 8 in either half: a
  // full block, yet only the light shade. One stray pixel leaves a blank, while the four blue ones
  // of the corner still give a block.
  const Case kCases[] = {
      {"nothing", [](int, int) { return false; }, U' ', U' '},
      {"a stray pixel", [](int x, int y) { return x == 3 && y == 3; }, U' ', U' '},
      {"a line across the top half", [](int, int y) { return y == 4; }, U'▀', U'░'},
      {"a line across the bottom half", [](int, int y) { return y == 12; }, U'▄', U'░'},
      {"a vertical line", [](int x, int) { return x == 4; }, U'█', U'░'},
      {"a diagonal", [](int x, int y) { return y / 2 == x; }, U'█', U'░'},
      {"the top half filled", [](int, int y) { return y < 8; }, U'▀', U'▒'},
      // Mostly white: the blue corner is the stroke now.
      {"all but a corner", [](int x, int y) { return x > 1 || y > 1; }, U'▀', U'░'},
      {"all", [](int, int) { return true; }, U' ', U' '},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ScreenMemory screen = CellWith(c.lit);
    const FallbackCell half = HalfBlockCell(screen, 2, 3);
    const FallbackCell shade = ShadeCell(screen, 2, 3);
    EXPECT_EQ(half.character, c.halfBlock);
    EXPECT_EQ(shade.character, c.shade);
    // The block stands in the second colour on the first, whichever is which.
    for (const FallbackCell& cell : {half, shade}) {
      // A blank shows no foreground, so its colours are not compared.
      if (cell.character == U' ') continue;
      EXPECT_NE(cell.foreground, cell.background);
    }
  }
}

TEST(BlockFrame, TheDesignScreenHasNoBrailleAndKeepsItsText) {
  const ScreenMemory screen = FinishedDesignScreen();
  for (const auto& frame : {HalfBlockFrame(screen), ShadeFrame(screen)}) {
    int blocks = 0;
    for (const FallbackCell& cell : frame) {
      EXPECT_FALSE(cell.character >= 0x2800 && cell.character <= 0x28FF);
      // The comparison adds 1 for a character in the Block Elements range, which holds both the
      // half blocks and the shades.
      blocks += cell.character >= 0x2580 && cell.character <= 0x259F;
    }
    EXPECT_GT(blocks, 100) << "the schematic's strokes";
    // "Q1" of the component list at row 3, column 3.
    EXPECT_EQ(frame[2 * 80 + 2].character, U'Q');
    EXPECT_EQ(frame[2 * 80 + 3].character, U'1');
  }
}

}  // namespace
}  // namespace kelvoran::testing
