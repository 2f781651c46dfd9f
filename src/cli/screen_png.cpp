#include "cli/screen_png.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/glyphs.h"
#include "platform/palette.h"

namespace kelvoran::cli {

namespace {

using platform::ScreenMemory;

// Colour numbers 0-15, one per pixel, row by row.
struct ScreenPicture {
  int width = ScreenMemory::kWidth;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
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

// The rows as PNG wants them before compression: each starts with filter
// type 0 (none), then two pixels to a byte, the left one in the high nibble.
std::vector<std::uint8_t> Scanlines(const ScreenPicture& picture, int scale) {
  const int width = picture.width * scale;
  const std::size_t rowBytes = 1 + static_cast<std::size_t>(width + 1) / 2;
  std::vector<std::uint8_t> rows;
  rows.reserve(rowBytes * static_cast<std::size_t>(picture.height * scale));
  std::vector<std::uint8_t> row(rowBytes, 0);
  for (int y = 0; y < picture.height; ++y) {
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t colour = picture.at(x / scale, y);
      row[1 + static_cast<std::size_t>(x / 2)] |=
          static_cast<std::uint8_t>(x % 2 == 0 ? colour << 4 : colour);
    }
    for (int copy = 0; copy < scale; ++copy) rows.insert(rows.end(), row.begin(), row.end());
  }
  return rows;
}

std::string Compressed(const std::vector<std::uint8_t>& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  const int result = compress2(reinterpret_cast<Bytef*>(out.data()), &size, data.data(),
                               static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION);
  if (result != Z_OK) throw std::runtime_error("zlib could not compress the picture");
  out.resize(size);
  return out;
}

void AppendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void AppendChunk(std::string& png, std::string_view type, std::string_view data) {
  AppendBigEndian(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeStart = png.size();
  png += type;
  png += data;
  const auto* typed = reinterpret_cast<const Bytef*>(png.data() + typeStart);
  AppendBigEndian(
      png, static_cast<std::uint32_t>(crc32(0, typed, static_cast<uInt>(png.size() - typeStart))));
}

}  // namespace

std::string EncodeScreenPng(const ScreenMemory& screen, int scale) {
  if (scale < 1) throw std::invalid_argument("a picture's scale is at least 1");
  const ScreenPicture picture = PictureOf(screen);

  std::string header;
  AppendBigEndian(header, static_cast<std::uint32_t>(picture.width * scale));
  AppendBigEndian(header, static_cast<std::uint32_t>(picture.height * scale));
  // 4-bit palette colours, deflate, the standard filters, no interlace.
  header += std::string{4, 3, 0, 0, 0};
  std::string palette;
  for (int colour = 0; colour < 16; ++colour) {
    const platform::Rgb rgb = platform::PaletteRgb(colour);
    palette += static_cast<char>(rgb.red);
    palette += static_cast<char>(rgb.green);
    palette += static_cast<char>(rgb.blue);
  }

  std::string png = "\x89PNG\r\n\x1a\n";
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "PLTE", palette);
  AppendChunk(png, "IDAT", Compressed(Scanlines(picture, scale)));
  AppendChunk(png, "IEND", {});
  return png;
}

}  // namespace kelvoran::cli
