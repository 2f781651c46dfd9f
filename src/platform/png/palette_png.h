#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kelvoran::platform::png {

// A picture of palette colour numbers (0-15), row by row, as a PNG file's
// bytes in the smallest form a PNG reader takes without loss: four bits a
// pixel, or fewer where the picture has four colours or fewer, into a
// palette of only the colours it uses. Each pixel becomes a square of
// scale x scale pixels.
std::string EncodePalettePng(int width, int height, std::span<const std::uint8_t> pixels,
                             int scale = 1);

}  // namespace kelvoran::platform::png
