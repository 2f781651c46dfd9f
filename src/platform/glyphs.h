#pragma once

#include <array>
#include <cstdint>

namespace kelvoran::platform {

// One 8 x 16 glyph: a byte per pixel row, the leftmost pixel in the high bit.
using Glyph = std::array<std::uint8_t, 16>;

// The 256 code-page-437 glyphs, generated at build time from the unifont file.
extern const std::array<Glyph, 256> kCp437Glyphs;

}  // namespace kelvoran::platform
