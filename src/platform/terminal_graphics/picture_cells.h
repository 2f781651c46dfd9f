#pragma once

#include <optional>

#include "platform/terminal/terminal_size.h"

namespace kelvoran::platform::terminal_graphics {

using terminal::CellSize;
using terminal::TerminalSize;

// The cells the graphics screen's picture takes: 80 x 30 where they hold its
// 640 x 480 pixels (the picture is scaled up to fill them); else as many
// cells as hold it at its own pixels; nothing where the terminal has fewer
// than that, since a picture shrunk below its pixels loses its one-pixel
// lines. Where the cell size is not known the picture takes 80 x 30.
std::optional<TerminalSize> PictureCells(std::optional<CellSize> cell, TerminalSize terminal);

// Whether a picture over `cells` is the screen scaled to 80 x 30 cells, not
// the screen at its own pixels.
bool FillsScreenCells(TerminalSize cells);

// The picture's size when scaled into an area of `width` x `height` pixels by
// one factor both ways, so that it keeps the screen's shape: a whole number
// where one of 2 or more fits (every pixel then as large as every other),
// else the largest factor that fits.
struct PixelSize {
  int width = 0;
  int height = 0;
  constexpr bool operator==(const PixelSize&) const = default;
};
PixelSize ScaledPicture(int width, int height);

// The cells of the screen's 80 x 30, of `cell` pixels, that the picture
// scaled into them (ScaledPicture) spans, to whole cells; it stands centred.
TerminalSize ScaledPictureCells(CellSize cell);

}  // namespace kelvoran::platform::terminal_graphics
