#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "platform/terminal/screen_presenter.h"
#include "platform/terminal_graphics/indexed_image.h"
#include "platform/terminal_graphics/kitty_image.h"

namespace kelvoran::platform::terminal_graphics {

enum class PixelProtocol : std::uint8_t { sixel, kitty };

// Shows the graphics screen as real pixels: one picture over exactly 80 x 30
// terminal cells, sent again only when a pixel changed. A kitty terminal
// keeps the picture's data when the screen is cleared line by line, so after
// a resize the picture is only placed again; inside tmux, which redraws the
// terminal outside by its own means, it is sent again, and placed a round
// later (see DrawThroughTmux).
class PixelPresenter final : public terminal::ScreenPresenter {
 public:
  PixelPresenter(PixelProtocol protocol, CellSize cell, Passthrough passthrough)
      : protocol_(protocol), cell_(cell), passthrough_(passthrough) {}

  void Forget() override { known_ = awaitingCursor_ = false; }
  void Lost() override { known_ = held_ = awaitingCursor_ = false; }
  void Draw(const ScreenMemory& screen, terminal::TerminalCell origin,
            terminal::FrameWriter& writer) override;
  // A kitty picture outlives a cleared screen, so it is deleted.
  void Leave(terminal::FrameWriter& writer) override;
  void SetCellSize(CellSize cell) override;
  bool ClearsLineByLine() const override { return protocol_ == PixelProtocol::kitty; }
  bool AwaitsCursor() const override { return awaitingCursor_; }
  // Inside tmux the picture stands on the terminal outside, which tmux's
  // clearing of its pane leaves alone: it is deleted.
  std::string Farewell() const override;
  // The terminal's own background, for the space a sixel picture drawn from
  // the corner has to fill on its left.
  void SetBackground(Rgb background) { background_ = background; }

 private:
  void DrawThroughTmux(const ScreenMemory& screen, terminal::TerminalCell origin,
                       terminal::FrameWriter& writer);

  PixelProtocol protocol_;
  CellSize cell_;
  Passthrough passthrough_;
  std::optional<Rgb> background_;
  bool known_ = false;           // the terminal shows shownPixels_
  bool held_ = false;            // a kitty terminal holds shownPixels_ as the image's data
  bool awaitingCursor_ = false;  // through tmux: the data is sent, the placement not
  std::vector<std::uint8_t> shownPixels_;
};

}  // namespace kelvoran::platform::terminal_graphics
