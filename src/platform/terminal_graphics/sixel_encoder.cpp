#include "platform/terminal_graphics/sixel_encoder.h"

#include <array>
#include <charconv>

#include "platform/palette.h"

namespace kelvoran::platform::terminal_graphics {

namespace {

constexpr int kColours = 16;
constexpr int kBandRows = 6;
constexpr char kNoBits = '?';

void AppendNumber(std::string& out, long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// A sixel colour level is a percentage.
int Percent(std::uint8_t level) { return (level * 100 + 127) / 255; }

// Writes `count` copies of one sixel, as a repeat introducer where that is shorter.
void AppendRun(std::string& out, char sixel, int count) {
  if (count >= 4) {
    out.push_back('!');
    AppendNumber(out, count);
    out.push_back(sixel);
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

// Writes a row of sixel bit masks run by run, leaving out the trailing empty
// sixels (a carriage return follows, so they would change nothing).
void AppendMasks(std::string& out, const std::uint8_t* masks, int width) {
  int end = width;
  while (end > 0 && masks[end - 1] == 0) --end;
  for (int x = 0; x < end;) {
    int runEnd = x + 1;
    while (runEnd < end && masks[runEnd] == masks[x]) ++runEnd;
    AppendRun(out, static_cast<char>(kNoBits + masks[x]), runEnd - x);
    x = runEnd;
  }
}

class SixelWriter {
 public:
  explicit SixelWriter(std::string& out) : out_(out) {}

  // Makes the colour the current register, defining it on its first use.
  void Select(int colour) {
    if (colour == current_) return;
    out_.push_back('#');
    AppendNumber(out_, colour);
    if (!defined_[static_cast<std::size_t>(colour)]) {
      const Rgb rgb = PaletteRgb(colour);
      out_.append(";2;");
      AppendNumber(out_, Percent(rgb.red));
      out_.push_back(';');
      AppendNumber(out_, Percent(rgb.green));
      out_.push_back(';');
      AppendNumber(out_, Percent(rgb.blue));
      defined_[static_cast<std::size_t>(colour)] = true;
    }
    current_ = colour;
  }

 private:
  std::string& out_;
  int current_ = -1;
  std::array<bool, kColours> defined_{};
};

}  // namespace

std::string EncodeSixel(const IndexedImage& image) {
  const int width = image.width;
  const int height = image.height;
  std::string out;
  out.reserve(16384);
  // P2 = 1: pixels the string leaves unpainted keep what was there.
  out.append("\x1bP0;1;0q\"1;1;");
  AppendNumber(out, width);
  out.push_back(';');
  AppendNumber(out, height);

  SixelWriter writer(out);
  const auto stride = static_cast<std::size_t>(width);
  std::vector<std::uint8_t> masks(static_cast<std::size_t>(kColours) * stride);
  for (int top = 0; top < height; top += kBandRows) {
    const int rows = std::min(kBandRows, height - top);
    std::array<int, kColours> counts{};
    std::fill(masks.begin(), masks.end(), 0);
    for (int row = 0; row < rows; ++row) {
      const std::uint8_t* line = image.pixels.data() + static_cast<std::size_t>(top + row) * stride;
      const auto bit = static_cast<std::uint8_t>(1 << row);
      for (int x = 0; x < width; ++x) {
        const int colour = line[x] & (kColours - 1);
        masks[static_cast<std::size_t>(colour) * stride + static_cast<std::size_t>(x)] |= bit;
        ++counts[static_cast<std::size_t>(colour)];
      }
    }
    if (top > 0) out.push_back('-');

    // The band's most common colour covers the whole band in one run; every
    // other colour then paints only its own pixels over it.
    int background = 0;
    for (int colour = 1; colour < kColours; ++colour) {
      if (counts[static_cast<std::size_t>(colour)] > counts[static_cast<std::size_t>(background)])
        background = colour;
    }
    writer.Select(background);
    AppendRun(out, static_cast<char>(kNoBits + (1 << rows) - 1), width);
    for (int colour = 0; colour < kColours; ++colour) {
      if (colour == background || counts[static_cast<std::size_t>(colour)] == 0) continue;
      out.push_back('$');
      writer.Select(colour);
      AppendMasks(out, masks.data() + static_cast<std::size_t>(colour) * stride, width);
    }
  }
  out.append("\x1b\\");
  return out;
}

}  // namespace kelvoran::platform::terminal_graphics
