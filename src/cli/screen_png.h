#pragma once

#include <string>

#include "platform/screen_memory.h"

namespace kelvoran::cli {

// The screen as the user sees it, as a PNG file's bytes: the 640 x 480 pixels
// of graphics mode, or the 80 x 25 text cells drawn with their glyphs into
// 640 x 400 pixels (blinking text shown steady, no cursor). Each pixel
// becomes a square of scale x scale pixels, written by EncodePalettePng.
std::string EncodeScreenPng(const platform::ScreenMemory& screen, int scale = 1);

}  // namespace kelvoran::cli
