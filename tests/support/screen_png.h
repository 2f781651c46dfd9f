#pragma once

#include <filesystem>
#include <string>

#include "platform/screen_memory.h"

namespace kelvoran::testing {

// The screen as the user sees it, as a PNG file's bytes: the 640 x 480 pixels
// of graphics mode, or the 80 x 25 text cells drawn with their glyphs into
// 640 x 400 pixels (blinking text shown steady, no cursor).
std::string EncodeScreenPng(const platform::ScreenMemory& screen);

// Writes EncodeScreenPng to a file; throws std::runtime_error when it cannot.
void WriteScreenPng(const platform::ScreenMemory& screen, const std::filesystem::path& path);

}  // namespace kelvoran::testing
