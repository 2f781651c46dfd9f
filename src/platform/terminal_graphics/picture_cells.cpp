#include "platform/terminal_graphics/picture_cells.h"

#include <algorithm>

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

PixelSize ScaledPicture(int width, int height) {
  constexpr int kWidth = ScreenMemory::kWidth;
  constexpr int kHeight = ScreenMemory::kHeight;
  width = std::max(width, 1);
  height = std::max(height, 1);
  const int whole = std::min(width / kWidth, height / kHeight);
  if (whole >= 2) return {kWidth * whole, kHeight * whole};
  // The side that limits the factor is filled; the other keeps the shape.
  if (static_cast<long long>(width) * kHeight <= static_cast<long long>(height) * kWidth) {
    return {width, std::max(1, static_cast<int>(static_cast<long long>(width) * kHeight / kWidth))};
  }
  return {std::max(1, static_cast<int>(static_cast<long long>(height) * kWidth / kHeight)), height};
}

TerminalSize ScaledPictureCells(CellSize cell) {
  const PixelSize picture =
      ScaledPicture(kScreenCells.columns * cell.width, kScreenCells.rows * cell.height);
  const auto wholeCells = [](int pixels, int cellPixels) {
    return std::max(1, (pixels + cellPixels / 2) / std::max(cellPixels, 1));
  };
  return {std::min(kScreenCells.rows, wholeCells(picture.height, cell.height)),
          std::min(kScreenCells.columns, wholeCells(picture.width, cell.width))};
}

}  // namespace kelvoran::platform::terminal_graphics
