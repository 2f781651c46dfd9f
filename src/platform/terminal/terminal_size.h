#pragma once

#include <optional>

namespace kelvoran::platform::terminal {

// The terminal's size in character cells; 0 where the terminal does not say.
struct TerminalSize {
  int rows = 0;
  int columns = 0;
  constexpr bool operator==(const TerminalSize&) const = default;
};

// The size of one terminal character cell in pixels.
struct CellSize {
  int width = 8;
  int height = 16;
  constexpr bool operator==(const CellSize&) const = default;
};

// A terminal cell, counted from 0.
struct TerminalCell {
  int row = 0;
  int column = 0;
  constexpr bool operator==(const TerminalCell&) const = default;
};

// The top-left terminal cell of a screen of `rows` x `columns` centred in the
// terminal; nothing when the terminal is too small for it. A terminal that
// does not tell its size is taken to fit exactly.
constexpr std::optional<TerminalCell> PlaceScreen(TerminalSize terminal, int rows, int columns) {
  if (terminal.rows <= 0 || terminal.columns <= 0) return TerminalCell{0, 0};
  if (terminal.rows < rows || terminal.columns < columns) return std::nullopt;
  return TerminalCell{(terminal.rows - rows) / 2, (terminal.columns - columns) / 2};
}

}  // namespace kelvoran::platform::terminal
