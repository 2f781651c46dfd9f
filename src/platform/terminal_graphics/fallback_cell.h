#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/palette.h"
#include "platform/screen_memory.h"

namespace kelvoran::platform::terminal_graphics {

// What a terminal without pixel graphics shows in one cell of the graphics
// screen: a character in two palette colours (0-15), which the terminal's
// colour mode turns into 24-bit, 256 or 16 colours as it does for text.
struct FallbackCell {
  char32_t character = U' ';
  std::uint8_t foreground = 0;
  std::uint8_t background = 0;
  constexpr bool operator==(const FallbackCell&) const = default;
  Rgb foregroundRgb() const { return PaletteRgb(foreground); }
  Rgb backgroundRgb() const { return PaletteRgb(background); }
};

// The 80 x 30 cells of the graphics screen, row by row.
using FallbackFrame =
    std::array<FallbackCell, ScreenMemory::kColumns * ScreenMemory::kGraphicsRows>;

// The two colours a cell of the graphics screen is shown in: the most common
// one and the second most common (-1 where the cell has only one), ties going
// to the lower colour number, so the choice never depends on order.
struct CellColours {
  int first = 0;
  int second = -1;
};
CellColours CommonColours(const ScreenMemory& screen, int row, int column);

// The text written in a cell of the graphics screen, in its colour on
// black, while the cell holds text.
std::optional<FallbackCell> TextOf(const ScreenMemory& screen, int row, int column);

// The whole frame of a form, cell by cell.
template <FallbackCell (*Cell)(const ScreenMemory&, int, int)>
FallbackFrame FrameOf(const ScreenMemory& screen) {
  FallbackFrame frame;
  for (int row = 0; row < ScreenMemory::kGraphicsRows; ++row)
    for (int column = 0; column < ScreenMemory::kColumns; ++column)
      frame[static_cast<std::size_t>(row * ScreenMemory::kColumns + column)] =
          Cell(screen, row, column);
  return frame;
}

// How a form of cells marks the strokes in a cell: each of its characters as
// the parts of the cell it inks (bits, a blank none), and back. A character
// it does not name is text or an arrow.
struct CellInkCode {
  std::optional<std::uint8_t> (*bits)(char32_t character);
  char32_t (*character)(std::uint8_t bits);
};

// `other`, a cell of a row of drawing shown in the same terminal row, put
// into `cell`: text stays as it is, an arrow of the other row takes the
// cell, a blank takes the other's strokes, and strokes go over strokes (the
// union of their inked parts) in the cell's own colours.
FallbackCell MergeCells(const FallbackCell& cell, const FallbackCell& other,
                        const CellInkCode& code);

}  // namespace kelvoran::platform::terminal_graphics
