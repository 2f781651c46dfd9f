#pragma once

#include "platform/screen_memory.h"
#include "platform/terminal_graphics/fallback_cell.h"

namespace kelvoran::platform::terminal_graphics {

// The graphics screen for the Linux console, whose fonts have no braille.
// Each cell takes its two most common colours, as the braille cells do, and
// shows the second one over the first with a block character; cells that
// hold text show that text.

// A half of a cell (8 x 8 pixels) counts as the second colour from this many
// of its pixels on: a 1-pixel stroke across it, or a diagonal through it,
// stays visible, a stroke grazing its corner does not thicken it.
inline constexpr int kHalfBlockThreshold = 4;

// With the half blocks and the full block (the kernel's own font and the
// larger console fonts have them): ' ', upper half, lower half or full block.
FallbackCell HalfBlockCell(const ScreenMemory& screen, int row, int column);
FallbackFrame HalfBlockFrame(const ScreenMemory& screen);
// Half-block cells as the halves they fill.
extern const CellInkCode kHalfBlockInk;

// With only the full block and the light and medium shades, which every
// common console font has (Debian's Lat15, Lat2 and Uni fonts have no half
// blocks): the one whose share of lit dots is nearest the share of the
// cell's pixels in the second colour, at least the light shade for any
// stroke through the cell.
FallbackCell ShadeCell(const ScreenMemory& screen, int row, int column);
FallbackFrame ShadeFrame(const ScreenMemory& screen);
// Shade cells by how dense they are: put together, the denser one.
extern const CellInkCode kShadeInk;

}  // namespace kelvoran::platform::terminal_graphics
