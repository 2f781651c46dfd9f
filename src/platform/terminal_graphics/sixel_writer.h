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

// The bytes AppendRun writes for `count` copies of a sixel.
inline int RunBytes(int count) {
  if (count < 4) return count;
  int digits = 1;
  for (int rest = count; rest >= 10; rest /= 10) ++digits;
  return 2 + digits;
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
// the order colours are defined, the first ten with one-digit numbers.
class SixelWriter {
 public:
  SixelWriter() { registers_.fill(-1); }
  SixelWriter(std::string& out, const SixelPalette& palette) : out_(&out), palette_(&palette) {
    registers_.fill(-1);
  }

  void Redirect(std::string& out) { out_ = &out; }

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

  // Makes the colour the current register, defining it where it is not yet.
  // A definition is followed by a selection of its own: some terminals
  // (xterm) define a register without making it the current one.
  void Select(int colour) {
    if (colour == current_) return;
    if (registers_[static_cast<std::size_t>(colour)] < 0) Define(colour);
    if (current_ < 0) {
      first_ = colour;
      firstAt_ = out_->size();
    }
    out_->push_back('#');
    AppendNumber(*out_, registers_[static_cast<std::size_t>(colour)]);
    current_ = colour;
  }

  // Where the register is not known, as after definitions (some terminals
  // select the register they define, some do not).
  void ForgetCurrent() {
    current_ = -1;
    first_ = -1;
  }
  // The current colour, or -1.
  int current() const { return current_; }
  // The colour selected first since the register was forgotten, or -1, and
  // the offset of that selection in the output.
  int first() const { return first_; }
  std::size_t firstAt() const { return firstAt_; }
  // The bytes of the selection of the colour's register.
  std::size_t SelectionBytes(int colour) const {
    return registers_[static_cast<std::size_t>(colour)] < 10 ? 2 : 3;
  }

 private:
  std::string* out_ = nullptr;
  const SixelPalette* palette_ = &kStandardPalette;
  int current_ = -1;
  int first_ = -1;
  std::size_t firstAt_ = 0;
  int used_ = 0;
  std::array<int, kColours> registers_{};
};

}  // namespace kelvoran::platform::terminal_graphics::sixel
