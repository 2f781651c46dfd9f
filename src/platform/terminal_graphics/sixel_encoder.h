#pragma once

#include <string>

#include "platform/screen_image.h"
#include "platform/terminal_graphics/sixel_writer.h"

namespace kelvoran::platform::terminal_graphics {

// The image as one sixel device-control string: raster attributes with square
// pixels, the colours it uses as colour registers 0-15 (each defined
// where it is first used), then bands of six pixel rows. Every pixel is
// painted, so the string draws the same picture whatever was below it.
// The colour numbers stand for the colours of `palette`, the PC's own unless
// told otherwise.
std::string EncodeSixel(const IndexedImage& image,
                        const sixel::SixelPalette& palette = sixel::kStandardPalette);

}  // namespace kelvoran::platform::terminal_graphics
