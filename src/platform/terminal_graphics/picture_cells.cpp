/*
 * Decides how many terminal cells the picture covers, trying the full screen block first and the
 * picture's own pixel size second.
 */
#include "platform/terminal_graphics/picture_cells.h"

#include "platform/screen_memory.h"

namespace kelvoran::platform::terminal_graphics {

namespace {

constexpr TerminalSize kScreenCells{ScreenMemory::kGraphicsRows, ScreenMemory::kColumns};

constexpr int CeilDivide(int value, int divisor) {
  return (value + divisor - 1) / divisor;
}

bool Holds(TerminalSize terminal, TerminalSize cells) {
  // A terminal size that is not positive sets no limit.
  if (terminal.rows <= 0 || terminal.columns <= 0) return true;
  return terminal.rows >= cells.rows && terminal.columns >= cells.columns;
}

}  // namespace

std::optional<TerminalSize> PictureCells(std::optional<CellSize> cell, TerminalSize terminal) {
  const bool screenCellsHoldIt =
      !cell || (cell->width * kScreenCells.columns >= ScreenMemory::kWidth &&
                cell->height * kScreenCells.rows >= ScreenMemory::kHeight);
  if (screenCellsHoldIt && Holds(terminal, kScreenCells)) return kScreenCells;
  if (!cell) return std::nullopt;
  // Rounding up keeps the last partial cell: 7 x 14 pixel cells give 35 rows and 92 columns. Cells
  // of 10 x 20 need only 24 rows and 64 columns, which can fit where 30 rows do not.
  const TerminalSize own{CeilDivide(ScreenMemory::kHeight, cell->height),
                         CeilDivide(ScreenMemory::kWidth, cell->width)};
  if (Holds(terminal, own)) return own;
  return std::nullopt;
}

bool FillsScreenCells(TerminalSize cells) {
  return cells == kScreenCells;
}

}  // namespace kelvoran::platform::terminal_graphics
