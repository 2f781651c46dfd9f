#pragma once

#include <array>
#include <cstdint>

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

}  // namespace kelvoran::platform::terminal_graphics
