#pragma once

#include <initializer_list>
#include <map>
#include <string>

#include "platform/screen_memory.h"

namespace kelvoran::testing {

// Row `row` (from 1) of the text screen, or of the graphics grid's cell text
// (blank where a cell holds none), as UTF-8 with the PC's glyphs.
std::string TextRow(const platform::ScreenMemory& screen, int row);

// `count` cells of a row from `column` (both from 1), as TextRow gives them.
std::string TextCells(const platform::ScreenMemory& screen, int row, int column, int count);

// Row `row` of the text screen with one legend letter per cell for its
// attribute, e.g. {{0x1F, 'W'}, {0x30, '.'}}; '?' marks an attribute not in
// the legend.
std::string ColourRow(const platform::ScreenMemory& screen, int row,
                      const std::map<std::uint8_t, char>& legend);

// Every row of the screen joined with newlines, for failure messages.
std::string ScreenDump(const platform::ScreenMemory& screen);

}  // namespace kelvoran::testing
