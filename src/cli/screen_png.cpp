/*
 * Draws the screen memory into palette-indexed pixels as a still picture, then encodes those as
 * PNG; scale goes only to the encoder.
 */
#include "cli/screen_png.h"

#include "platform/png/palette_png.h"
#include "platform/screen_image.h"

namespace kelvoran::cli {

std::string EncodeScreenPng(const platform::ScreenMemory& screen, int scale) {
  const platform::IndexedImage picture = platform::ScreenImage(screen, platform::kStillPicture);
  return platform::png::EncodePalettePng(picture.width, picture.height, picture.pixels, scale);
}

}  // namespace kelvoran::cli
