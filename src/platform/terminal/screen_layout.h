#pragma once

#include <optional>
#include <vector>

#include "platform/screen_memory.h"
#include "platform/terminal/terminal_size.h"

namespace kelvoran::platform::terminal {

// The smallest terminal the program draws in: every screen keeps all its text
// there, the design screen with its fullest check too (see LayOutRows). A
// smaller one shows a notice until it is resized.
inline constexpr TerminalSize kSmallestTerminal{22, ScreenMemory::kColumns};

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
  // The screen row each terminal row shows: the one with the row's text,
  // where it has text.
  std::vector<int> rows;
  TerminalSize picture;  // none (0 x 0) for the screen's cells
  // For each terminal row, the screen rows of drawing shown in it as well,
  // over the row in `rows` (their strokes on top of each other); empty
  // where it shows one row only, and for a picture.
  std::vector<std::vector<int>> merged{};

  // The terminal row that shows a row of the screen; nothing when none does.
  std::optional<int> TerminalRow(int screenRow) const;
  // The screen rows the terminal row at `line` (from the layout's top) shows.
  std::vector<int> RowsAt(std::size_t line) const;
  bool operator==(const ScreenLayout&) const = default;
};

// The screen's rows in the terminal: all of them, centred, where it has room
// for them. Else rows are put together, two neighbours at a time, never two
// rows with text and never the cursor's row away from its own: first where
// nothing is lost (a row the screen does not use, one colour or the same as
// its neighbour, or a row whose strokes its neighbour already holds), then
// rows of drawing alone, strokes over strokes, where they overlap least, then
// rows of drawing into a row of text, where the text covers least of them.
// Where that is still not enough, the rows shown are the first ones down to
// the cursor's row, or as many as hold it at the bottom.
ScreenLayout LayOutRows(const ScreenMemory& screen, TerminalSize terminal);

// A picture of `cells` centred in the terminal, over every row of a screen
// of `screenRows`.
ScreenLayout PlacePicture(TerminalSize terminal, TerminalSize cells, int screenRows);

}  // namespace kelvoran::platform::terminal
