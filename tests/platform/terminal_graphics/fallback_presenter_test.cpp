/*
 * Checks the braille fallback by what a terminal ends up showing: the renderer's bytes go into a
 * virtual terminal, whose cells are compared with a frame computed straight from the same screen
 * memory. Frame() feeds the terminal on each call because later output holds only changes to what
 * was sent before. Expected() reads the screen at the moment of the call, so a test changes
 * pixels, renders, and compares last.
 */
#include "platform/terminal_graphics/fallback_presenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/terminal/terminal_renderer.h"
#include "platform/terminal_graphics/finished_design_screen.h"
#include "support/virtual_terminal.h"

namespace kelvoran::testing {
namespace {

using platform::PaletteRgb;
using platform::ScreenMemory;
using platform::terminal::ColourMode;
using platform::terminal::TerminalRenderer;
using platform::terminal_graphics::BrailleFrame;
using platform::terminal_graphics::FallbackCell;
using platform::terminal_graphics::FallbackFrame;
using platform::terminal_graphics::FallbackPresenter;

// The renderer with the braille presenter, its output fed to libvterm.
class BrailleOnTerminal : public ::testing::Test {
 protected:
  BrailleOnTerminal() {
    // The first presenter slot stays empty, which leaves the braille presenter to draw the
    // graphics screen.
    renderer.SetGraphicsPresenters({nullptr, std::make_unique<FallbackPresenter>()});
  }

  std::string Frame() {
    std::string out;
    renderer.Render(screen, out);
    terminal.Feed(out);
    return out;
  }

  void ExpectTerminalShows(const FallbackFrame& frame) {
    // The frame is stored row by row from zero while the terminal counts from one: frame[25 * 80 +
    // 40] is compared with row 26, column 41.
    for (int row = 0; row < 30; ++row) {
      for (int column = 0; column < 80; ++column) {
        const FallbackCell& cell = frame[static_cast<std::size_t>(row * 80 + column)];
        ASSERT_EQ(terminal.Character(row + 1, column + 1), cell.character) << row << "," << column;
        ASSERT_EQ(terminal.Background(row + 1, column + 1), cell.backgroundRgb())
            << row << "," << column;
        // A space shows no ink, so its foreground colour cannot be seen and is free to differ.
        if (cell.character != U' ') {
          ASSERT_EQ(terminal.Foreground(row + 1, column + 1), cell.foregroundRgb())
              << row << "," << column;
        }
      }
    }
  }

  // The braille frame with the arrowheads as arrows.
  FallbackFrame Expected() const {
    FallbackFrame frame = BrailleFrame(screen);
    platform::terminal_graphics::ShowArrowheads(screen, frame);
    return frame;
  }

  ScreenMemory screen = FinishedDesignScreen();
  TerminalRenderer renderer{ColourMode::kTrueColour, {30, 80}};
  VirtualTerminal terminal{30, 80};
};

TEST_F(BrailleOnTerminal, DesignScreenArrivesCellForCell) {
  const std::string first = Frame();
  ExpectTerminalShows(Expected());
  EXPECT_TRUE(terminal.ScreenContains("Trigger"));
  EXPECT_EQ(terminal.Background(26, 40), PaletteRgb(1));  // the frame's blue
  EXPECT_LE(first.size(), 40u * 1024u);
  EXPECT_EQ(Frame(), "");
}

TEST_F(BrailleOnTerminal, ChangedPixelRewritesOnlyItsCell) {
  // The first full frame must reach the terminal before the change, or the next output would be a
  // whole screen instead of an update.
  Frame();
  // Row 26 is blue and empty below the design check's lines.
  screen.SetPixel(40 * 8 + 1, 25 * 16 + 1, 15);
  // Both pixels fall in the same 4 x 4 block at the cell's upper left, which is one braille dot,
  // so the cell becomes U+2801 and not a character with two dots.
  screen.SetPixel(40 * 8 + 2, 25 * 16 + 1, 15);
  const std::string update = Frame();
  // A move, a pen and the one character.
  EXPECT_TRUE(update.ends_with("m\u2801")) << ::testing::PrintToString(update);
  EXPECT_LE(update.size(), 48u) << ::testing::PrintToString(update);
  EXPECT_EQ(terminal.Character(26, 41), U'\u2801');
  ExpectTerminalShows(Expected());
}

}  // namespace
}  // namespace kelvoran::testing
