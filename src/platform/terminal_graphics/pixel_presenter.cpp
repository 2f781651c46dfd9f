#include "platform/terminal_graphics/pixel_presenter.h"

#include <algorithm>
#include <array>

#include "platform/terminal/tmux_passthrough.h"
#include "platform/terminal_graphics/scale_to_cells.h"
#include "platform/terminal_graphics/sixel_encoder.h"

namespace kelvoran::platform::terminal_graphics {

namespace {

constexpr std::uint32_t kImageId = 7;

// Sixel display mode: the picture starts at the top-left corner of the
// terminal and never scrolls it.
constexpr std::string_view kSixelDisplayModeOn = "\x1b[?80h";
constexpr std::string_view kSixelDisplayModeOff = "\x1b[?80l";

// The picture with `columns` cells of `fill` before it on the left.
IndexedImage PaddedLeft(const IndexedImage& image, int columns, CellSize cell, std::uint8_t fill) {
  const int padding = columns * cell.width;
  IndexedImage padded{image.width + padding, image.height, {}};
  padded.pixels.assign(
      static_cast<std::size_t>(padded.width) * static_cast<std::size_t>(padded.height), fill);
  for (int y = 0; y < image.height; ++y) {
    std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width, image.width,
                padded.pixels.begin() + static_cast<std::ptrdiff_t>(y) * padded.width + padding);
  }
  return padded;
}

// A colour number the picture does not use, to stand for the terminal's
// background in the padding; none where the picture uses all sixteen.
std::optional<std::uint8_t> UnusedColour(const IndexedImage& image) {
  std::array<bool, 16> used{};
  for (const std::uint8_t pixel : image.pixels) used[pixel & 15] = true;
  for (std::uint8_t colour = 0; colour < 16; ++colour) {
    if (!used[colour]) return colour;
  }
  return std::nullopt;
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
  if (protocol_ == PixelProtocol::kitty && passthrough_ == Passthrough::tmux) {
    DrawThroughTmux(screen, origin, writer);
    return;
  }
  writer.MoveTo(origin);
  if (protocol_ == PixelProtocol::kitty && held_ && same) {
    writer.Append(KittyPlaceImage(kImageId, passthrough_));
  } else if (protocol_ == PixelProtocol::kitty) {
    writer.Append(KittyShowImage(ScaleToCells(screen, kOneToOne), kImageId, passthrough_));
    held_ = true;
  } else if (origin.row > 0) {
    // The cursor moves below a sixel picture, which stays clear of the last row here.
    const std::string sixel = EncodeSixel(ScaleToCells(screen, cell_));
    writer.Append(passthrough_ == Passthrough::tmux ? terminal::WrapForTmux(sixel) : sixel);
  } else {
    // On the top row the picture reaches the terminal's last row, and moving the
    // cursor below it would scroll: it is drawn from the corner instead, the
    // cells on its left filled with the terminal's own background where it
    // said which one, so the picture stays centred on an even ground.
    const IndexedImage picture = ScaleToCells(screen, cell_);
    sixel::SixelPalette palette = sixel::kStandardPalette;
    std::uint8_t fill = 0;
    if (const auto unused = UnusedColour(picture); unused && background_) {
      fill = *unused;
      palette[fill] = *background_;
    }
    std::string sixel(kSixelDisplayModeOn);
    sixel += EncodeSixel(PaddedLeft(picture, origin.column, cell_, fill), palette);
    sixel += kSixelDisplayModeOff;
    writer.Append(passthrough_ == Passthrough::tmux ? terminal::WrapForTmux(sixel) : sixel);
  }
  // Where a picture leaves the cursor differs from terminal to terminal.
  writer.ForgetPosition();
  shownPixels_.assign(pixels.begin(), pixels.end());
  known_ = true;
}

// tmux passes each string on at once and then sends the cursor outside home;
// it puts that cursor where the pane's is only between two reads of the
// program's output. A picture sent in chunks would be placed at the home
// position by its last chunk, so the data goes first, the cursor moves to
// the picture's corner, and the placement, one short string, follows once
// tmux has read that far (AwaitsCursor).
void PixelPresenter::DrawThroughTmux(const ScreenMemory& screen, terminal::TerminalCell origin,
                                     terminal::FrameWriter& writer) {
  if (!awaitingCursor_) {
    writer.Append(KittyTransmitImage(ScaleToCells(screen, kOneToOne), kImageId, passthrough_));
    writer.MoveTo(origin);
    const auto pixels = screen.pixels();
    shownPixels_.assign(pixels.begin(), pixels.end());
    awaitingCursor_ = true;
    return;
  }
  writer.MoveTo(origin);
  writer.Append(KittyPlaceImage(kImageId, passthrough_));
  writer.ForgetPosition();
  awaitingCursor_ = false;
  known_ = true;
}

void PixelPresenter::Leave(terminal::FrameWriter& writer) {
  if (protocol_ == PixelProtocol::kitty) writer.Append(KittyDeleteImage(kImageId, passthrough_));
  known_ = false;
  held_ = false;
  awaitingCursor_ = false;
}

std::string PixelPresenter::Farewell() const {
  if (protocol_ != PixelProtocol::kitty || passthrough_ != Passthrough::tmux) return {};
  return KittyDeleteImage(kImageId, passthrough_);
}

void PixelPresenter::SetCellSize(CellSize cell) {
  if (cell == cell_) return;
  cell_ = cell;
  known_ = false;
}

}  // namespace kelvoran::platform::terminal_graphics
