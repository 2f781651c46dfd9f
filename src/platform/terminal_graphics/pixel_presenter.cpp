#include "platform/terminal_graphics/pixel_presenter.h"

#include <algorithm>

#include "platform/terminal_graphics/scale_to_cells.h"
#include "platform/terminal_graphics/sixel_encoder.h"
#include "platform/terminal_graphics/tmux_passthrough.h"

namespace kelvoran::platform::terminal_graphics {

namespace {

constexpr std::uint32_t kImageId = 7;
// Kitty scales the picture to the cells it is placed over by itself.
constexpr CellSize kOneToOne{ScreenMemory::kCellWidth, ScreenMemory::kCellHeight};

}  // namespace

void PixelPresenter::Draw(const ScreenMemory& screen, terminal::TerminalCell origin,
                          terminal::FrameWriter& writer) {
  const auto pixels = screen.pixels();
  if (known_ &&
      std::equal(pixels.begin(), pixels.end(), shownPixels_.begin(), shownPixels_.end())) {
    return;
  }
  writer.MoveTo(origin);
  if (protocol_ == PixelProtocol::kitty) {
    writer.Append(KittyShowImage(ScaleToCells(screen, kOneToOne), kImageId, passthrough_));
  } else {
    const std::string sixel = EncodeSixel(ScaleToCells(screen, cell_));
    writer.Append(passthrough_ == Passthrough::tmux ? WrapForTmux(sixel) : sixel);
  }
  // Where a picture leaves the cursor differs from terminal to terminal.
  writer.ForgetPosition();
  shownPixels_.assign(pixels.begin(), pixels.end());
  known_ = true;
}

void PixelPresenter::Leave(terminal::FrameWriter& writer) {
  if (protocol_ == PixelProtocol::kitty) writer.Append(KittyDeleteImage(kImageId, passthrough_));
  known_ = false;
}

void PixelPresenter::SetCellSize(CellSize cell) {
  if (cell == cell_) return;
  cell_ = cell;
  known_ = false;
}

}  // namespace kelvoran::platform::terminal_graphics
