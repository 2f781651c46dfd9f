#include <gtest/gtest.h>

#include <map>
#include <string_view>
#include <utility>

#include "platform/terminal_graphics/fallback_presenter.h"
#include "platform/terminal_graphics/finished_design_screen.h"
#include "support/virtual_terminal.h"

namespace kelvoran::testing {
namespace {

using platform::terminal::ColourMode;
using platform::terminal::FrameWriter;
using platform::terminal::ScreenLayout;
using platform::terminal_graphics::Arrowheads;
using platform::terminal_graphics::FallbackPresenter;

using Cell = std::pair<int, int>;  // terminal row and column, from 1

// The arrows of the design screen as the cells show it: diagonal arrows, or
// the letters `v` and `^` outside a row of text.
std::map<Cell, char32_t> ArrowsShown(std::string_view keys, Arrowheads arrowheads) {
  const platform::ScreenMemory screen = FinishedDesignScreen(keys);
  FallbackPresenter presenter(platform::terminal_graphics::kBrailleForm, arrowheads);
  FrameWriter writer(ColourMode::kTrueColour);
  std::string out;
  writer.Begin(out, {30, 80});
  ScreenLayout layout;
  for (int row = 0; row < 30; ++row) layout.rows.push_back(row);
  presenter.Draw(screen, layout, writer);
  VirtualTerminal terminal(30, 80);
  terminal.Feed(out);
  std::map<Cell, char32_t> arrows;
  for (int row = 1; row <= 30; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const char32_t c = terminal.Character(row, column);
      const bool letter = (c == U'v' || c == U'^') && terminal.Character(row, column - 1) > 0x7F &&
                          terminal.Character(row, column + 1) > 0x7F;
      if ((c >= U'\u2190' && c <= U'\u21FF') || letter) {
        arrows[{row, column}] = c;
        EXPECT_EQ(terminal.Foreground(row, column), platform::PaletteRgb(15));
        EXPECT_EQ(terminal.Background(row, column), platform::PaletteRgb(1));
      }
    }
  }
  return arrows;
}

// NPN emitters point away from the base at the outer end of their legs, PNP
// emitters at the base from the bar end: told apart at a glance.
TEST(EmitterArrows, TellNpnFromPnpInTheCells) {
  EXPECT_EQ(ArrowsShown(kWorkedNpnKeys, Arrowheads::kAsArrows),
            (std::map<Cell, char32_t>{{{15, 31}, U'\u2199'}, {{15, 64}, U'\u2198'}}));
  EXPECT_EQ(ArrowsShown(kWorkedPnpKeys, Arrowheads::kAsArrows),
            (std::map<Cell, char32_t>{{{14, 33}, U'\u2197'}, {{14, 62}, U'\u2196'}}));
  // A font or character set without the arrows (the Linux console's, a C
  // locale's) has the letters for their points.
  EXPECT_EQ(ArrowsShown(kWorkedNpnKeys, Arrowheads::kAsLetters),
            (std::map<Cell, char32_t>{{{15, 31}, U'v'}, {{15, 64}, U'v'}}));
  EXPECT_EQ(ArrowsShown(kWorkedPnpKeys, Arrowheads::kAsLetters),
            (std::map<Cell, char32_t>{{{14, 33}, U'^'}, {{14, 62}, U'^'}}));
}

}  // namespace
}  // namespace kelvoran::testing
