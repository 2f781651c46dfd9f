#include "platform/terminal_graphics/sixel_presenter.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/terminal_graphics/picture_cells.h"
#include "platform/terminal_graphics/scale_to_cells.h"
#include "platform/terminal_graphics/sixel_encoder.h"

namespace kelvoran::platform::terminal_graphics {

namespace {

// Sixel display mode: the picture starts at the top-left corner of the
// terminal and never scrolls it.
constexpr std::string_view kSixelDisplayModeOn = "\x1b[?80h";
constexpr std::string_view kSixelDisplayModeOff = "\x1b[?80l";

// Colour number 0 of the PC's palette.
constexpr std::uint8_t kBlack = 0;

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

}  // namespace

std::optional<terminal::TerminalSize> SixelPresenter::PictureCells(
    terminal::TerminalSize terminal) const {
  return terminal_graphics::PictureCells(cell_, terminal);
}

void SixelPresenter::Draw(const ScreenMemory& screen, const terminal::ScreenLayout& layout,
                          terminal::FrameWriter& writer) {
  if (known_ && shown_.Same(screen)) return;
  const terminal::TerminalCell origin = layout.origin;
  // Over other cells than the screen's 80 x 30 the picture is at its own pixels.
  const CellSize scale = FillsScreenCells(layout.picture)
                             ? cell_
                             : CellSize{ScreenMemory::kCellWidth, ScreenMemory::kCellHeight};
  const IndexedImage picture = ScaleToCells(screen, scale);
  // On a terminal whose background is black the black pixels are left to its
  // fill, which takes a few percent off the string.
  const bool blackGround = background_ == Rgb{0, 0, 0};
  const std::optional<std::uint8_t> unpainted =
      blackGround ? std::optional<std::uint8_t>(kBlack) : std::nullopt;
  writer.MoveTo(origin);
  if (origin.row > 0) {
    // The cursor moves below the picture, which stays clear of the last row here.
    writer.Append(EncodeSixel(picture, sixel::kStandardPalette, unpainted));
  } else {
    // On the top row the picture reaches the terminal's last row, and moving the
    // cursor below it would scroll: it is drawn from the corner instead, the
    // cells on its left filled with the terminal's own background where it
    // said which one, so the picture stays centred on an even ground.
    sixel::SixelPalette palette = sixel::kStandardPalette;
    std::uint8_t fill = kBlack;
    if (const auto unused = UnusedColour(picture); unused && background_ && !blackGround) {
      fill = *unused;
      palette[fill] = *background_;
    }
    std::string sixel(kSixelDisplayModeOn);
    sixel += EncodeSixel(PaddedLeft(picture, origin.column, cell_, fill), palette, unpainted);
    sixel += kSixelDisplayModeOff;
    writer.Append(sixel);
  }
  // Where a picture leaves the cursor differs from terminal to terminal.
  writer.ForgetPosition();
  shown_.Take(screen);
  known_ = true;
}

void SixelPresenter::SetCellSize(CellSize cell) {
  if (cell == cell_) return;
  cell_ = cell;
  known_ = false;
}

}  // namespace kelvoran::platform::terminal_graphics
