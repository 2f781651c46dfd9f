#pragma once

#include "platform/screen_memory.h"
#include "platform/terminal_graphics/fallback_cell.h"

namespace kelvoran::platform::terminal_graphics {

// The graphics screen in the characters every character set has (ASCII),
// for a locale without braille or blocks: each cell the stroke its pixels
// make, as ASCII drawings draw them: `-` and `_` across, `|` down, `/` and
// `\` aslant, `+` where strokes meet or turn, `=` for the bars of a ground
// symbol, `o` for a small circle (a terminal, a junction), `.` for a speck.
// The cell takes its two most common colours, as the braille cells do, and
// cells that hold text show that text.
FallbackCell LineCell(const ScreenMemory& screen, int row, int column);
FallbackFrame LineFrame(const ScreenMemory& screen);

// Line cells as the strokes they stand for; two put together meet in `+`
// (or `X` where both are aslant).
extern const CellInkCode kLineInk;

}  // namespace kelvoran::platform::terminal_graphics
