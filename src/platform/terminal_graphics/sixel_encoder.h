#pragma once

#include <string>

#include "platform/terminal_graphics/indexed_image.h"

namespace kelvoran::platform::terminal_graphics {

// The image as one sixel device-control string: raster attributes with square
// pixels, the palette colours it uses as colour registers 0-15 (each defined
// where it is first used), then bands of six pixel rows. Every pixel is
// painted, so the string draws the same picture whatever was below it.
std::string EncodeSixel(const IndexedImage& image);

}  // namespace kelvoran::platform::terminal_graphics
