#pragma once

#include <optional>

#include "platform/palette.h"
#include "platform/terminal/screen_presenter.h"
#include "platform/terminal/terminal_size.h"
#include "platform/terminal_graphics/shown_pixels.h"

namespace kelvoran::platform::terminal_graphics {

// Shows the graphics screen as real pixels in sixel: one picture scaled to
// 80 x 30 terminal cells of the size the terminal has, or at its own pixels
// where those cells are too small for them, sent again only when a pixel
// changed or the cells changed their size. A tmux that reports sixel
// draws sixel itself, so nothing goes through its passthrough. On a terminal
// whose background is black, black is left to the terminal's fill.
class SixelPresenter final : public terminal::ScreenPresenter {
 public:
  // A terminal that does not tell its cell size is taken to have the PC's.
  SixelPresenter(std::optional<terminal::CellSize> cell, std::optional<Rgb> background)
      : cell_(cell.value_or(terminal::CellSize{})), background_(background) {}

  void Forget() override { known_ = false; }
  void Draw(const ScreenMemory& screen, const terminal::ScreenLayout& layout,
            terminal::FrameWriter& writer) override;
  std::optional<terminal::TerminalSize> PictureCells(
      terminal::TerminalSize terminal) const override;
  void SetCellSize(terminal::CellSize cell) override;

 private:
  terminal::CellSize cell_;
  // The terminal's own background, for the space a picture drawn from the
  // corner has to fill on its left, and whether black may be left unpainted.
  std::optional<Rgb> background_;
  bool known_ = false;  // the terminal shows shown_
  ShownPixels shown_;
};

}  // namespace kelvoran::platform::terminal_graphics
