#pragma once

#include <optional>
#include <vector>

#include "platform/screen_memory.h"
#include "platform/terminal/terminal_size.h"

namespace kelvoran::platform::terminal {

// The smallest terminal the program draws in: the size most terminals open
// at. A smaller one shows a notice until it is resized.
inline constexpr TerminalSize kSmallestTerminal{24, ScreenMemory::kColumns};

// Whether the program draws in a terminal of this size; one that does not
// tell its size is taken to.
constexpr bool Fits(TerminalSize terminal) {
  if (terminal.rows <= 0 || terminal.columns <= 0) return true;
  return terminal.rows >= kSmallestTerminal.rows && terminal.columns >= kSmallestTerminal.columns;
}

// Where the screen stands in the terminal: the cell of its top-left corner,
// and which of its rows the terminal rows from there on show, top to bottom;
// for a picture, also the cells it takes.
struct ScreenLayout {
  TerminalCell origin;
  std::vector<int> rows;
  TerminalSize picture;  // none (0 x 0) for the screen's cells

  // The terminal row that shows a row of the screen; nothing when none does.
  std::optional<int> TerminalRow(int screenRow) const;
  bool operator==(const ScreenLayout&) const = default;
};

// The screen's rows in the terminal: all of them, centred, where it has room
// for them. Else rows without text, never the cursor's, are left out from
// the bottom up: first those the screen does not use (one colour from edge
// to edge, or the same as the row above, as the empty rows inside a frame),
// then those that look like another row kept, then rows of drawing alone;
// where that is still not enough the rows shown are the first ones down to
// the cursor's row, or as many as hold it at the bottom.
ScreenLayout LayOutRows(const ScreenMemory& screen, TerminalSize terminal);

// A picture of `cells` centred in the terminal, over every row of a screen
// of `screenRows`.
ScreenLayout PlacePicture(TerminalSize terminal, TerminalSize cells, int screenRows);

}  // namespace kelvoran::platform::terminal
