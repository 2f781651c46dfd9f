#pragma once

#include <array>
#include <charconv>
#include <string>

#include "platform/palette.h"

// Pieces of a sixel string shared by the parts of the encoder.
namespace kelvoran::platform::terminal_graphics::sixel {

inline constexpr int kColours = 16;
inline constexpr int kBandRows = 6;
inline constexpr char kNoBits = '?';

// The colour each of the picture's colour numbers stands for.
using SixelPalette = std::array<Rgb, kColours>;

inline constexpr SixelPalette kStandardPalette = [] {
  SixelPalette palette{};
  for (int colour = 0; colour < kColours; ++colour)
    palette[static_cast<std::size_t>(colour)] = PaletteRgb(colour);
  return palette;
}();

inline void AppendNumber(std::string& out, long value) {
  char digits[24];
  auto* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// A sixel colour level is a percentage.
inline int Percent(std::uint8_t level) {
  return (level * 100 + 127) / 255;
}

// Writes `count` copies of one sixel, as a repeat introducer where that is shorter.
inline void AppendRun(std::string& out, char sixel, int count) {
  if (count >= 4) {
    out.push_back('!');
    AppendNumber(out, count);
    out.push_back(sixel);
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

// The register state of the string being written. Registers are numbered in
// the order colours are first used, so the common ones get one-digit numbers.
class SixelWriter {
 public:
  SixelWriter() { registers_.fill(-1); }
  SixelWriter(std::string& out, const SixelPalette& palette) : out_(&out), palette_(&palette) {
    registers_.fill(-1);
  }

  void Redirect(std::string& out) { out_ = &out; }
  bool SameState(const SixelWriter& other) const {
    return current_ == other.current_ && used_ == other.used_ && registers_ == other.registers_;
  }

  // Defines the colour as the next register without selecting it.
  void Define(int colour) {
    int& number = registers_[static_cast<std::size_t>(colour)];
    number = used_++;
    const Rgb rgb = (*palette_)[static_cast<std::size_t>(colour)];
    out_->push_back('#');
    AppendNumber(*out_, number);
    out_->append(";2;");
    AppendNumber(*out_, Percent(rgb.red));
    out_->push_back(';');
    AppendNumber(*out_, Percent(rgb.green));
    out_->push_back(';');
    AppendNumber(*out_, Percent(rgb.blue));
  }

  // Makes the colour the current register, defining it on its first use.
  // The definition is followed by a selection of its own: some terminals
  // (xterm) define a register without making it the current one.
  void Select(int colour) {
    if (colour == current_) return;
    if (registers_[static_cast<std::size_t>(colour)] < 0) Define(colour);
    out_->push_back('#');
    AppendNumber(*out_, registers_[static_cast<std::size_t>(colour)]);
    current_ = colour;
  }

 private:
  std::string* out_ = nullptr;
  const SixelPalette* palette_ = &kStandardPalette;
  int current_ = -1;
  int used_ = 0;
  std::array<int, kColours> registers_{};
};

}  // namespace kelvoran::platform::terminal_graphics::sixel
