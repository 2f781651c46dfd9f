#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/palette.h"

namespace kelvoran::testing {

// A picture read back by libpng, independent of the program's own writer.
struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<platform::Rgb> pixels;  // row by row

  const platform::Rgb& at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// Throws std::runtime_error with libpng's message for bytes it refuses.
DecodedPicture DecodePng(std::string_view bytes);
// The same for a PNG file; a file that cannot be read throws as well.
DecodedPicture DecodePngFile(const std::filesystem::path& path);

}  // namespace kelvoran::testing
