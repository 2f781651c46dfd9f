#pragma once

#include <cstddef>
#include <vector>

#include "platform/palette.h"

namespace kelvoran::testing {

// A picture as an independent decoder (libpng, libsixel) reads it back.
struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<platform::Rgb> pixels;  // row by row

  const platform::Rgb& at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

}  // namespace kelvoran::testing
