#pragma once

#include <optional>
#include <string>

#include "platform/terminal/screen_presenter.h"
#include "platform/terminal/terminal_size.h"
#include "platform/terminal_graphics/kitty_image.h"
#include "platform/terminal_graphics/shown_pixels.h"

namespace kelvoran::platform::terminal_graphics {

// Shows the graphics screen as real pixels by the kitty graphics protocol:
// one picture over 80 x 30 terminal cells, or at its own pixels where those
// cells are too small for them, sent again only when a pixel changed. The terminal keeps the
// picture's data when the screen is cleared line by line, so after a resize the picture is only
// placed again; inside tmux, which redraws the terminal outside by its own means, it is sent again,
// and placed a round later (see DrawThroughTmux).
class KittyPresenter final : public terminal::ScreenPresenter {
 public:
  KittyPresenter(Passthrough passthrough, std::optional<terminal::CellSize> cell)
      : passthrough_(passthrough), cell_(cell) {}

  void Forget() override { known_ = awaitingCursor_ = false; }
  void Lost() override { known_ = held_ = awaitingCursor_ = false; }
  void Draw(const ScreenMemory& screen, const terminal::ScreenLayout& layout,
            terminal::FrameWriter& writer) override;
  std::optional<terminal::TerminalSize> PictureCells(
      terminal::TerminalSize terminal) const override;
  void SetCellSize(terminal::CellSize cell) override { cell_ = cell; }
  // The picture outlives a cleared screen, so it is deleted.
  void Leave(terminal::FrameWriter& writer) override;
  bool ClearsLineByLine() const override { return true; }
  bool AwaitsCursor() const override { return awaitingCursor_; }
  // Inside tmux the picture stands on the terminal outside, which tmux's
  // clearing of its pane leaves alone: it is deleted.
  std::string Farewell() const override;

 private:
  void DrawThroughTmux(const ScreenMemory& screen, terminal::TerminalCell origin, KittySize size,
                       terminal::FrameWriter& writer);

  Passthrough passthrough_;
  std::optional<terminal::CellSize> cell_;
  bool known_ = false;           // the terminal shows shown_
  bool held_ = false;            // the terminal holds shown_ as the image's data
  bool awaitingCursor_ = false;  // through tmux: the data is sent, the placement not
  ShownPixels shown_;
};

}  // namespace kelvoran::platform::terminal_graphics
