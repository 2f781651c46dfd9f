/*
 * Encodes pictures of random colour numbers as palette PNGs, decodes them and counts the pixels
 * that differ. It also reads the bit depth and palette length straight from the encoded bytes,
 * because a decoded picture no longer shows them. The last test covers input the encoder must
 * refuse.
 */
#include "platform/png/palette_png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "support/png_decode.h"

namespace kelvoran::testing {
namespace {

using platform::png::EncodePalettePng;

// Pixels of `colours` colour numbers spread over 0-15, at random.
std::vector<std::uint8_t> Noise(int width, int height, int colours) {
  std::mt19937 random(6);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
  // With 3 colours the draws 0, 1 and 2 become 0, 7 and 15. The max keeps the divisor at 1 when
  // there is a single colour.
  for (std::uint8_t& pixel : pixels)
    pixel = static_cast<std::uint8_t>(random() % colours * 15 / std::max(1, colours - 1));
  return pixels;
}

int PixelsApart(const DecodedPicture& picture, int width, const std::vector<std::uint8_t>& pixels,
                int scale) {
  int apart = 0;
  // Integer division leads a scaled pixel back to its source: at width 64 and scale 3, x 5 and y 4
  // give 4 / 3 * 64 + 5 / 3 = 65.
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      apart +=
          picture.at(x, y) !=
          platform::PaletteRgb(pixels[static_cast<std::size_t>(y / scale * width + x / scale)]);
  return apart;
}

// Every bit depth the palette's size can choose, widths that leave a row's
// last byte part full, and scaling, read back by libpng.
TEST(PalettePng, LibpngReadsBackEveryPixel) {
  struct Case {
    int width, height, colours, scale;
  };
  for (const Case c : {Case{13, 7, 1, 1},
                       {13, 7, 2, 1},
                       {37, 5, 3, 1},
                       {37, 5, 4, 2},
                       {9, 11, 5, 1},
                       {64, 17, 16, 3},
                       {1, 1, 16, 1}}) {
    const std::vector<std::uint8_t> pixels = Noise(c.width, c.height, c.colours);
    const DecodedPicture picture = DecodePng(EncodePalettePng(c.width, c.height, pixels, c.scale));
    // The sizes must match before the pixels are compared, since PixelsApart walks the decoded
    // size and a larger one would index past the end of `pixels`.
    ASSERT_EQ(picture.width, c.width * c.scale) << c.colours << " colours";
    ASSERT_EQ(picture.height, c.height * c.scale) << c.colours << " colours";
    EXPECT_EQ(PixelsApart(picture, c.width, pixels, c.scale), 0) << c.colours << " colours";
  }
}

// The IHDR's bit depth and the PLTE's length: only the colours used.
TEST(PalettePng, PaletteHoldsOnlyTheColoursUsedAtTheFewestBits) {
  const auto depthAndPalette = [](const std::vector<std::uint8_t>& pixels) {
    const std::string png = EncodePalettePng(static_cast<int>(pixels.size()), 1, pixels);
    // The signature is 8 bytes and the IHDR chunk 25, so the big-endian length of a PLTE right
    // behind them ends at offset 36. Sixteen colours take 48 bytes, so the low byte is enough.
    const auto paletteLength = static_cast<unsigned char>(png[8 + 25 + 3]);
    return std::pair{static_cast<int>(png[8 + 8 + 8]), paletteLength / 3};
  };
  EXPECT_EQ(depthAndPalette({9, 9, 9}), (std::pair{1, 1}));
  EXPECT_EQ(depthAndPalette({1, 15, 1}), (std::pair{1, 2}));
  EXPECT_EQ(depthAndPalette({0, 4, 7, 12}), (std::pair{2, 4}));
  EXPECT_EQ(depthAndPalette({0, 1, 2, 3, 4}), (std::pair{4, 5}));
}

TEST(PalettePng, RefusesAPictureWithoutItsPixels) {
  EXPECT_THROW(EncodePalettePng(2, 2, std::vector<std::uint8_t>(3, 0)), std::invalid_argument);
  // The pixel count is right here, which leaves the scale of 0 as the reason to throw.
  EXPECT_THROW(EncodePalettePng(2, 2, std::vector<std::uint8_t>(4, 0), 0), std::invalid_argument);
}

}  // namespace
}  // namespace kelvoran::testing
