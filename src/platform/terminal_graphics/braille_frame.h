#pragma once

#include "platform/screen_memory.h"
#include "platform/terminal_graphics/fallback_cell.h"

namespace kelvoran::platform::terminal_graphics {

// A dot of a braille cell stands for a 4 x 4 block of the cell's pixels and is
// lit when at least this many of them hold the cell's second colour. One
// pixel is not enough: a stroke that grazes a block's corner would thicken.
// Two keep a 45-degree stroke connected wherever it crosses the blocks.
inline constexpr int kBrailleDotThreshold = 2;

// One cell: the text written there (its colour on black) while the cell holds
// text; otherwise a braille character in the cell's most common colour as
// background and its second most common as foreground, a blank when no dot is
// lit.
FallbackCell BrailleCell(const ScreenMemory& screen, int row, int column);

FallbackFrame BrailleFrame(const ScreenMemory& screen);

// Braille cells as the dots they light.
extern const CellInkCode kBrailleInk;

}  // namespace kelvoran::platform::terminal_graphics
