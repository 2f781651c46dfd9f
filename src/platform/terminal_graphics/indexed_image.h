#pragma once

#include <cstdint>
#include <vector>

namespace kelvoran::platform::terminal_graphics {

// The size of one terminal character cell in pixels.
struct CellSize {
  int width = 8;
  int height = 16;
  constexpr bool operator==(const CellSize&) const = default;
};

// A picture of palette colour numbers (0-15), row by row, top row first.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

}  // namespace kelvoran::platform::terminal_graphics
