#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/screen_image.h"
#include "platform/terminal_graphics/sixel_writer.h"

namespace kelvoran::platform::terminal_graphics {

// The image as one sixel device-control string: raster attributes with square
// pixels, the colours it uses as colour registers 0-15 (all defined first,
// in the order they appear), then bands of six pixel rows. Every pixel is
// painted, so the string draws the same picture whatever was below it.
// The colour numbers stand for the colours of `palette`, the PC's own unless
// told otherwise.
//
// Given an `unpainted` colour number, the pixels of that colour are left to
// the terminal: the string asks it to fill what it leaves unpainted (P2 = 0)
// and makes that colour register 0, so the picture is the same whether the
// terminal fills with register 0, as a VT340 does, or with its own
// background, as some emulators do, as long as that background is the
// colour. The picture then still places a sixel, an empty one, in its last
// column and in its last band, where some terminals end it at the last
// sixel placed.
std::string EncodeSixel(const IndexedImage& image,
                        const sixel::SixelPalette& palette = sixel::kStandardPalette,
                        std::optional<std::uint8_t> unpainted = std::nullopt);

}  // namespace kelvoran::platform::terminal_graphics
