#pragma once

#include <array>
#include <cstdint>

namespace kelvoran::platform {

struct PaletteColour {
  std::uint8_t red, green, blue;  // levels 0-63
};

// The standard 16 colours of the PC palette, levels on a scale of 0 to 63.
inline constexpr std::array<PaletteColour, 16> kPalette{{
    {0, 0, 0},     // 0 black
    {0, 0, 42},    // 1 blue
    {0, 42, 0},    // 2 green
    {0, 42, 42},   // 3 cyan
    {42, 0, 0},    // 4 red
    {42, 0, 42},   // 5 magenta
    {42, 21, 0},   // 6 brown
    {42, 42, 42},  // 7 light grey
    {21, 21, 21},  // 8 dark grey
    {21, 21, 63},  // 9 light blue
    {21, 63, 21},  // 10 light green
    {21, 63, 63},  // 11 light cyan
    {63, 21, 21},  // 12 light red
    {63, 21, 63},  // 13 light magenta
    {63, 63, 21},  // 14 yellow
    {63, 63, 63},  // 15 white
}};

struct Rgb {
  std::uint8_t red, green, blue;
  constexpr bool operator==(const Rgb&) const = default;
};

constexpr std::uint8_t LevelTo8Bit(std::uint8_t level) {
  return static_cast<std::uint8_t>((level * 255 + 31) / 63);
}

constexpr Rgb PaletteRgb(int colour) {
  const PaletteColour& c = kPalette[static_cast<std::size_t>(colour & 15)];
  return {LevelTo8Bit(c.red), LevelTo8Bit(c.green), LevelTo8Bit(c.blue)};
}

}  // namespace kelvoran::platform
