#pragma once

#include <cstdint>
#include <vector>

#include "platform/terminal/terminal_size.h"

namespace kelvoran::platform::terminal_graphics {

using terminal::CellSize;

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
