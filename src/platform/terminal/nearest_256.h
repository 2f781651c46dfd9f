#pragma once

#include <array>
#include <cstdint>

#include "platform/palette.h"

namespace kelvoran::platform::terminal {

// The colour of entry 16-255 of the 256-colour table: a 6 x 6 x 6 cube, then
// 24 greys. Entries 0-15 are left out: terminals theme them freely.
constexpr Rgb Indexed256Rgb(int index) {
  if (index >= 232) {
    const auto level = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {level, level, level};
  }
  constexpr std::uint8_t kCubeLevels[] = {0, 95, 135, 175, 215, 255};
  const int cube = index - 16;
  return {kCubeLevels[cube / 36], kCubeLevels[(cube / 6) % 6], kCubeLevels[cube % 6]};
}

constexpr int SquaredDistance(Rgb a, Rgb b) {
  const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

// For each palette colour, the 256-colour entry nearest to it.
inline constexpr std::array<std::uint8_t, 16> kNearest256 = [] {
  std::array<std::uint8_t, 16> nearest{};
  for (int colour = 0; colour < 16; ++colour) {
    int best = 16;
    for (int index = 17; index < 256; ++index) {
      if (SquaredDistance(Indexed256Rgb(index), PaletteRgb(colour)) <
          SquaredDistance(Indexed256Rgb(best), PaletteRgb(colour))) {
        best = index;
      }
    }
    nearest[static_cast<std::size_t>(colour)] = static_cast<std::uint8_t>(best);
  }
  return nearest;
}();

}  // namespace kelvoran::platform::terminal
