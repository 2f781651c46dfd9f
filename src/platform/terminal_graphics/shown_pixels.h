#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/screen_memory.h"

namespace kelvoran::platform::terminal_graphics {

// The graphics screen's pixels as the terminal last got them, so a picture is
// sent again only when one of them changed.
class ShownPixels {
 public:
  bool Same(const ScreenMemory& screen) const {
    const auto pixels = screen.pixels();
    return std::equal(pixels.begin(), pixels.end(), pixels_.begin(), pixels_.end());
  }
  void Take(const ScreenMemory& screen) {
    const auto pixels = screen.pixels();
    pixels_.assign(pixels.begin(), pixels.end());
  }

 private:
  std::vector<std::uint8_t> pixels_;
};

}  // namespace kelvoran::platform::terminal_graphics
