#include "platform/screen_image.h"

#include <algorithm>

#include "platform/glyphs.h"

namespace kelvoran::platform {

namespace {

constexpr std::uint8_t kWhite = 15;

// Pixel rows of a cell the cursor covers: a thin underline, or the lower half.
constexpr int kUnderlineTop = 14;
constexpr int kHalfBlockTop = 8;

void PaintText(const ScreenMemory& screen, BlinkPhase phase, IndexedImage& image) {
  constexpr int kWidth = ScreenMemory::kWidth;
  for (int row = 0; row < ScreenMemory::kTextRows; ++row) {
    for (int column = 0; column < ScreenMemory::kColumns; ++column) {
      const TextCell& cell = screen.textCell(row, column);
      const Glyph& glyph = kCp437Glyphs[cell.code];
      const auto ink = static_cast<std::uint8_t>(cell.foreground());
      const auto paper = static_cast<std::uint8_t>(cell.background());
      const bool inkShown = !cell.blinks() || phase.textShown;
      // Top left pixel of the cell: row 1, column 2 starts at 1 * 16 * 640 + 2 * 8 = 10256.
      std::uint8_t* out = image.pixels.data() + (row * ScreenMemory::kCellHeight * kWidth) +
                          column * ScreenMemory::kCellWidth;
      for (int line = 0; line < ScreenMemory::kCellHeight; ++line, out += kWidth) {
        // Blinked-out text counts as an empty glyph row, so the cell still gets its background
        // colour.
        const unsigned bits = inkShown ? glyph[static_cast<std::size_t>(line)] : 0u;
        for (int bit = 0; bit < ScreenMemory::kCellWidth; ++bit) {
          out[bit] = (bits & (0x80u >> bit)) != 0 ? ink : paper;
        }
      }
    }
  }
}

void PaintCursor(const ScreenMemory& screen, IndexedImage& image) {
  const Cursor& cursor = screen.cursor;
  if (cursor.row < 0 || cursor.row >= screen.rows() || cursor.column < 0 ||
      cursor.column >= ScreenMemory::kColumns) {
    return;
  }
  const std::uint8_t colour = CursorColour(screen);
  const int top = cursor.shape == CursorShape::kUnderline ? kUnderlineTop : kHalfBlockTop;
  for (int line = top; line < ScreenMemory::kCellHeight; ++line) {
    const int y = cursor.row * ScreenMemory::kCellHeight + line;
    std::uint8_t* out =
        image.pixels.data() + y * ScreenMemory::kWidth + cursor.column * ScreenMemory::kCellWidth;
    std::fill_n(out, ScreenMemory::kCellWidth, colour);
  }
}

}  // namespace

std::uint8_t CursorColour(const ScreenMemory& screen) {
  const Cursor& cursor = screen.cursor;
  if (screen.mode() != ScreenMode::kText || cursor.row < 0 || cursor.row >= screen.rows() ||
      cursor.column < 0 || cursor.column >= ScreenMemory::kColumns) {
    return kWhite;
  }
  return static_cast<std::uint8_t>(screen.textCell(cursor.row, cursor.column).foreground());
}

void PaintScreen(const ScreenMemory& screen, BlinkPhase phase, IndexedImage& image) {
  image.width = ScreenMemory::kWidth;
  image.height = screen.rows() * ScreenMemory::kCellHeight;
  // A reused image may keep old pixels here; both branches below overwrite every one.
  image.pixels.resize(static_cast<std::size_t>(image.width) *
                      static_cast<std::size_t>(image.height));
  if (screen.mode() == ScreenMode::kText) {
    PaintText(screen, phase, image);
  } else {
    const auto pixels = screen.pixels();
    // SetPixel stores colours unmasked, so they are cut to 0-15 here; 18 becomes 2.
    std::transform(pixels.begin(), pixels.end(), image.pixels.begin(),
                   [](std::uint8_t colour) { return static_cast<std::uint8_t>(colour & 15); });
  }
  if (screen.cursor.visible && phase.cursorShown) PaintCursor(screen, image);
}

IndexedImage ScreenImage(const ScreenMemory& screen, BlinkPhase phase) {
  IndexedImage image;
  PaintScreen(screen, phase, image);
  return image;
}

}  // namespace kelvoran::platform
