#include "platform/screen_memory.h"

#include <algorithm>

#include "platform/glyphs.h"

namespace kelvoran::platform {

ScreenMemory::ScreenMemory() : pixels_(static_cast<std::size_t>(kWidth * kHeight)) {}

void ScreenMemory::SwitchMode(ScreenMode mode) {
  ++version_;
  mode_ = mode;
  text_.fill(TextCell{});
  if (!pixelsZero_) std::fill(pixels_.begin(), pixels_.end(), 0);
  pixelsZero_ = true;
  cellText_.fill(CellText{});
  arrows_.fill(CellArrow{});
  cursor.row = 0;
  cursor.column = 0;
}

void ScreenMemory::MarkArrow(int row, int column, CellArrow arrow) {
  ++version_;
  arrows_[Index(row, column)] = arrow;
}

void ScreenMemory::SetPixel(int x, int y, std::uint8_t colour) {
  if (!OnScreen(x, y)) return;
  ++version_;
  pixels_[PixelIndex(x, y)] = colour;
  pixelsZero_ = false;
  cellText_[Index(y / kCellHeight, x / kCellWidth)].present = false;
}

void ScreenMemory::WriteGlyphCell(int row, int column, std::uint8_t code, std::uint8_t colour) {
  ++version_;
  pixelsZero_ = false;
  const Glyph& glyph = kCp437Glyphs[code];
  const int left = column * kCellWidth;
  for (int line = 0; line < kCellHeight; ++line) {
    std::uint8_t* out = &pixels_[PixelIndex(left, row * kCellHeight + line)];
    for (int bit = 0; bit < kCellWidth; ++bit) {
      out[bit] = (glyph[static_cast<std::size_t>(line)] & (0x80 >> bit)) ? colour : 0;
    }
  }
  cellText_[Index(row, column)] = CellText{code, colour, true};
}

void ScreenMemory::FillRows(int first, int last, std::uint8_t attribute) {
  ++version_;
  if (mode_ == ScreenMode::kText) {
    // The end is the start of row last + 1; for row 24 that is 25 * 80 = 2000, exactly the end of
    // the array.
    std::fill(text_.begin() + static_cast<std::ptrdiff_t>(Index(first, 0)),
              text_.begin() + static_cast<std::ptrdiff_t>(Index(last + 1, 0)),
              TextCell{' ', attribute});
    return;
  }
  std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(PixelIndex(0, first * kCellHeight)),
            pixels_.begin() + static_cast<std::ptrdiff_t>(PixelIndex(0, (last + 1) * kCellHeight)),
            0);
  std::fill(cellText_.begin() + static_cast<std::ptrdiff_t>(Index(first, 0)),
            cellText_.begin() + static_cast<std::ptrdiff_t>(Index(last + 1, 0)), CellText{});
  std::fill(arrows_.begin() + static_cast<std::ptrdiff_t>(Index(first, 0)),
            arrows_.begin() + static_cast<std::ptrdiff_t>(Index(last + 1, 0)), CellArrow{});
}

void ScreenMemory::ScrollUp(int first, int last, std::uint8_t attribute) {
  ++version_;
  // With a single row there is nothing to move, only the row to blank.
  if (last > first) {
    if (mode_ == ScreenMode::kText) {
      // The ranges overlap, which std::copy allows because the destination starts before the
      // source. ScrollUp(2, 5) copies rows 3-5 onto 2-4, then blanks row 5.
      std::copy(text_.begin() + static_cast<std::ptrdiff_t>(Index(first + 1, 0)),
                text_.begin() + static_cast<std::ptrdiff_t>(Index(last + 1, 0)),
                text_.begin() + static_cast<std::ptrdiff_t>(Index(first, 0)));
    } else {
      std::copy(
          pixels_.begin() + static_cast<std::ptrdiff_t>(PixelIndex(0, (first + 1) * kCellHeight)),
          pixels_.begin() + static_cast<std::ptrdiff_t>(PixelIndex(0, (last + 1) * kCellHeight)),
          pixels_.begin() + static_cast<std::ptrdiff_t>(PixelIndex(0, first * kCellHeight)));
      std::copy(cellText_.begin() + static_cast<std::ptrdiff_t>(Index(first + 1, 0)),
                cellText_.begin() + static_cast<std::ptrdiff_t>(Index(last + 1, 0)),
                cellText_.begin() + static_cast<std::ptrdiff_t>(Index(first, 0)));
    }
  }
  FillRows(last, last, attribute);
}

}  // namespace kelvoran::platform
