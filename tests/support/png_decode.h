#pragma once

#include <filesystem>
#include <string_view>

#include "support/decoded_picture.h"

namespace kelvoran::testing {

// A picture read back by libpng, independent of the program's own writer.
// Throws std::runtime_error with libpng's message for bytes it refuses.
DecodedPicture DecodePng(std::string_view bytes);
// The same for a PNG file; a file that cannot be read throws as well.
DecodedPicture DecodePngFile(const std::filesystem::path& path);

}  // namespace kelvoran::testing
