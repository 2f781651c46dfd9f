#include "cli/screen_png.h"

#include <cstdint>
#include <vector>

#include "platform/glyphs.h"
#include "platform/png/palette_png.h"

namespace kelvoran::cli {

namespace {

using platform::ScreenMemory;

// Colour numbers 0-15, one per pixel, row by row.
struct ScreenPicture {
  int width = ScreenMemory::kWidth;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

ScreenPicture PictureOf(const ScreenMemory& screen) {
  ScreenPicture picture;
  if (screen.mode() == platform::ScreenMode::graphics) {
    picture.height = ScreenMemory::kHeight;
    picture.pixels.assign(screen.pixels().begin(), screen.pixels().end());
    return picture;
  }
  picture.height = ScreenMemory::kTextRows * ScreenMemory::kCellHeight;
  picture.pixels.resize(static_cast<std::size_t>(picture.width * picture.height));
  for (int row = 0; row < ScreenMemory::kTextRows; ++row) {
    for (int column = 0; column < ScreenMemory::kColumns; ++column) {
      const platform::TextCell& cell = screen.textCell(row, column);
      const platform::Glyph& glyph = platform::kCp437Glyphs[cell.code];
      for (int line = 0; line < ScreenMemory::kCellHeight; ++line) {
        for (int bit = 0; bit < ScreenMemory::kCellWidth; ++bit) {
          const bool ink = (glyph[static_cast<std::size_t>(line)] & (0x80 >> bit)) != 0;
          const int x = column * ScreenMemory::kCellWidth + bit;
          const int y = row * ScreenMemory::kCellHeight + line;
          picture.pixels[static_cast<std::size_t>(y * picture.width + x)] =
              static_cast<std::uint8_t>(ink ? cell.foreground() : cell.background());
        }
      }
    }
  }
  return picture;
}

}  // namespace

std::string EncodeScreenPng(const ScreenMemory& screen, int scale) {
  const ScreenPicture picture = PictureOf(screen);
  return platform::png::EncodePalettePng(picture.width, picture.height, picture.pixels, scale);
}

}  // namespace kelvoran::cli
