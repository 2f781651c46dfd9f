#include "platform/terminal_graphics/pixel_presenter.h"

#include <algorithm>

#include "platform/terminal_graphics/scale_to_cells.h"
#include "platform/terminal_graphics/sixel_encoder.h"
#include "platform/terminal_graphics/tmux_passthrough.h"

namespace kelvoran::platform::terminal_graphics {

namespace {

constexpr std::uint32_t kImageId = 7;

// Sixel display mode: the picture starts at the top-left corner of the
// terminal and never scrolls it.
constexpr std::string_view kSixelDisplayModeOn = "\x1b[?80h";
constexpr std::string_view kSixelDisplayModeOff = "\x1b[?80l";

// The picture with `columns` cells of colour 0 before it on the left.
IndexedImage PaddedLeft(const IndexedImage& image, int columns, CellSize cell) {
  const int padding = columns * cell.width;
  IndexedImage padded{image.width + padding, image.height, {}};
  padded.pixels.assign(
      static_cast<std::size_t>(padded.width) * static_cast<std::size_t>(padded.height), 0);
  for (int y = 0; y < image.height; ++y) {
    std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width, image.width,
                padded.pixels.begin() + static_cast<std::ptrdiff_t>(y) * padded.width + padding);
  }
  return padded;
}
// Kitty scales the picture to the cells it is placed over by itself.
constexpr CellSize kOneToOne{ScreenMemory::kCellWidth, ScreenMemory::kCellHeight};

}  // namespace

void PixelPresenter::Draw(const ScreenMemory& screen, terminal::TerminalCell origin,
                          terminal::FrameWriter& writer) {
  const auto pixels = screen.pixels();
  const bool same =
      std::equal(pixels.begin(), pixels.end(), shownPixels_.begin(), shownPixels_.end());
  if (known_ && same) return;
  writer.MoveTo(origin);
  if (protocol_ == PixelProtocol::kitty && held_ && same) {
    writer.Append(KittyPlaceImage(kImageId, passthrough_));
  } else if (protocol_ == PixelProtocol::kitty) {
    writer.Append(KittyShowImage(ScaleToCells(screen, kOneToOne), kImageId, passthrough_));
    held_ = true;
  } else if (origin.row > 0) {
    // The cursor moves below a sixel picture, which stays clear of the last row here.
    const std::string sixel = EncodeSixel(ScaleToCells(screen, cell_));
    writer.Append(passthrough_ == Passthrough::tmux ? WrapForTmux(sixel) : sixel);
  } else {
    // On the top row the picture reaches the terminal's last row, and moving the
    // cursor below it would scroll: it is drawn from the corner instead.
    std::string sixel(kSixelDisplayModeOn);
    sixel += EncodeSixel(PaddedLeft(ScaleToCells(screen, cell_), origin.column, cell_));
    sixel += kSixelDisplayModeOff;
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
  held_ = false;
}

void PixelPresenter::SetCellSize(CellSize cell) {
  if (cell == cell_) return;
  cell_ = cell;
  known_ = false;
}

}  // namespace kelvoran::platform::terminal_graphics
