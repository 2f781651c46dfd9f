/*
 * Turns the screen memory into a PNG file with a 16-colour palette, without an image library.
 * RenderScreen makes one colour number per pixel from either screen mode, EncodeScreenPng packs
 * these two to a byte, and Compress wraps them in a zlib stream written bit by bit through
 * BitWriter. AppendChunk then frames each part with its length and checksum. WriteScreenPng only
 * adds the file output.
 */
#include "support/screen_png.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/glyphs.h"
#include "platform/palette.h"

namespace kelvoran::testing {

namespace {

using platform::ScreenMemory;

// Colour numbers 0-15, one per pixel, row by row.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

IndexedImage RenderScreen(const ScreenMemory& screen) {
  IndexedImage image;
  image.width = ScreenMemory::kWidth;
  if (screen.mode() == platform::ScreenMode::graphics) {
    image.height = ScreenMemory::kHeight;
    image.pixels.assign(screen.pixels().begin(), screen.pixels().end());
    return image;
  }
  image.height = ScreenMemory::kTextRows * ScreenMemory::kCellHeight;
  image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
  for (int row = 0; row < ScreenMemory::kTextRows; ++row) {
    for (int column = 0; column < ScreenMemory::kColumns; ++column) {
      const platform::TextCell& cell = screen.textCell(row, column);
      const platform::Glyph& glyph = platform::kCp437Glyphs[cell.code];
      for (int line = 0; line < ScreenMemory::kCellHeight; ++line) {
        for (int bit = 0; bit < ScreenMemory::kCellWidth; ++bit) {
          // The highest bit of a glyph byte is the leftmost pixel of the line.
          const bool ink = (glyph[static_cast<std::size_t>(line)] & (0x80 >> bit)) != 0;
          const int x = column * ScreenMemory::kCellWidth + bit;
          const int y = row * ScreenMemory::kCellHeight + line;
          image.pixels[static_cast<std::size_t>(y * image.width + x)] =
              static_cast<std::uint8_t>(ink ? cell.foreground() : cell.background());
        }
      }
    }
  }
  return image;
}

// Deflate bits go out least significant bit first.
class BitWriter {
 public:
  void Bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  // Huffman codes go out most significant bit first.
  void Code(std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  // The last byte is filled up with zero bits. The buffer is moved out, so a writer serves for one
  // stream.
  std::string Finish() {
    if (used_ > 0) out_ += static_cast<char>(current_);
    return std::move(out_);
  }

 private:
  void Bit(std::uint32_t bit) {
    // Each byte fills from its lowest bit upward.
    current_ = static_cast<std::uint8_t>(current_ | (bit << used_));
    if (++used_ == 8) {
      out_ += static_cast<char>(current_);
      current_ = 0;
      used_ = 0;
    }
  }

  std::string out_;
  std::uint8_t current_ = 0;
  int used_ = 0;
};

// A symbol of the fixed literal/length code.
void FixedSymbol(BitWriter& bits, int symbol) {
  // The four ranges have code lengths 8, 9, 7 and 8. Symbol 65 becomes 0x71 in 8 bits, and symbol
  // 285 becomes 0xC5 in 8 bits.
  if (symbol < 144) {
    bits.Code(0x30 + static_cast<std::uint32_t>(symbol), 8);
  } else if (symbol < 256) {
    bits.Code(0x190 + static_cast<std::uint32_t>(symbol - 144), 9);
  } else if (symbol < 280) {
    bits.Code(static_cast<std::uint32_t>(symbol - 256), 7);
  } else {
    bits.Code(0xC0 + static_cast<std::uint32_t>(symbol - 280), 8);
  }
}

// Entry i belongs to symbol 257 + i: the shortest length it stands for, and below, how many extra
// bits choose a longer one.
constexpr std::array<int, 29> kLengthBase{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                          15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                          67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtraBits{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// The length must be from 3 to 258. Length 20 finds base 19 at index 12, so symbol 269 goes out,
// followed by the value 1 in two extra bits. Searching from the end gives 258 its own symbol, 285,
// without extra bits.
void RepeatPrevious(BitWriter& bits, int length) {
  std::size_t code = kLengthBase.size() - 1;
  while (kLengthBase[code] > length) --code;
  FixedSymbol(bits, 257 + static_cast<int>(code));
  bits.Bits(static_cast<std::uint32_t>(length - kLengthBase[code]), kLengthExtraBits[code]);
  bits.Code(0, 5);  // distance 1
}

// A zlib stream of one fixed-code deflate block whose only matches repeat the
// byte before: screens are mostly long runs of one colour.
std::string Compress(const std::vector<std::uint8_t>& data) {
  BitWriter bits;
  bits.Bits(1, 1);  // final block
  bits.Bits(1, 2);  // fixed codes
  std::size_t i = 0;
  while (i < data.size()) {
    std::size_t run = 0;
    // The first byte has none before it and goes out as a literal. Six equal bytes at the start
    // become one literal and a match of length 5.
    if (i > 0) {
      while (run < 258 && i + run < data.size() && data[i + run] == data[i - 1]) ++run;
    }
    // Deflate has no match shorter than 3, so shorter runs are written as literals.
    if (run >= 3) {
      RepeatPrevious(bits, static_cast<int>(run));
      i += run;
    } else {
      FixedSymbol(bits, data[i]);
      ++i;
    }
  }
  // Symbol 256 ends the block.
  FixedSymbol(bits, 256);

  // The Adler-32 checksum that ends a zlib stream, taken over the uncompressed bytes; the sum `a`
  // starts at 1.
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  const std::uint32_t adler = (b << 16) | a;
  // The two header bytes announce deflate with a 32 KB window; read as one number, 0x7801 is a
  // multiple of 31, as zlib requires. The checksum follows high byte first.
  std::string out = "\x78\x01" + bits.Finish();
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((adler >> shift) & 0xFF);
  return out;
}

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    // The subtraction gives all ones when the low bit is set and zero otherwise, so the polynomial
    // is applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return crc ^ 0xFFFFFFFFu;
}

void AppendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void AppendChunk(std::string& png, std::string_view type, std::string_view data) {
  AppendBigEndian(png, static_cast<std::uint32_t>(data.size()));
  // The checksum covers the type and the data, while the length counts the data alone.
  const std::string typed = std::string(type) + std::string(data);
  png += typed;
  AppendBigEndian(png, Crc32(typed));
}

}  // namespace

std::string EncodeScreenPng(const ScreenMemory& screen) {
  const IndexedImage image = RenderScreen(screen);

  // Four bits per pixel, the left pixel in the high nibble; each row starts
  // with filter type 0.
  std::vector<std::uint8_t> scanlines;
  for (int y = 0; y < image.height; ++y) {
    scanlines.push_back(0);
    // Pixels are taken in pairs, so the width has to be even. Colours 3 and 12 side by side become
    // the byte 0x3C.
    for (int x = 0; x < image.width; x += 2) {
      const std::size_t at = static_cast<std::size_t>(y * image.width + x);
      scanlines.push_back(
          static_cast<std::uint8_t>((image.pixels[at] << 4) | image.pixels[at + 1]));
    }
  }

  std::string header;
  AppendBigEndian(header, static_cast<std::uint32_t>(image.width));
  AppendBigEndian(header, static_cast<std::uint32_t>(image.height));
  header += std::string{4, 3, 0, 0, 0};  // 4-bit palette, deflate, no filter choice, no interlace
  std::string palette;
  for (int colour = 0; colour < 16; ++colour) {
    const platform::Rgb rgb = platform::PaletteRgb(colour);
    palette += static_cast<char>(rgb.red);
    palette += static_cast<char>(rgb.green);
    palette += static_cast<char>(rgb.blue);
  }

  std::string png = "\x89PNG\r\n\x1a\n";
  // The order matters: IHDR comes first, the palette before the image data that uses it, and IEND
  // last.
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "PLTE", palette);
  AppendChunk(png, "IDAT", Compress(scanlines));
  AppendChunk(png, "IEND", {});
  return png;
}

void WriteScreenPng(const ScreenMemory& screen, const std::filesystem::path& path) {
  const std::string png = EncodeScreenPng(screen);
  std::ofstream out(path, std::ios::binary);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  // A failed open also leaves the stream in a failed state, so this one check reports it too.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace kelvoran::testing
