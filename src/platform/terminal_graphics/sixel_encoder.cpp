/*
 * Builds one control string by walking the image down in steps of six rows. One writer and one
 * band encoder serve every band, carrying register numbers and the last band's result forward, so
 * bands must be encoded in order, top to bottom.
 */
#include "platform/terminal_graphics/sixel_encoder.h"

#include "platform/terminal_graphics/sixel_band_encoder.h"
#include "platform/terminal_graphics/sixel_writer.h"

namespace kelvoran::platform::terminal_graphics {

std::string EncodeSixel(const IndexedImage& image, const sixel::SixelPalette& palette) {
  std::string out;
  out.reserve(16384);
  // P2 = 1: pixels the string leaves unpainted keep what was there.
  out.append("\x1bP0;1;0q\"1;1;");
  sixel::AppendNumber(out, image.width);
  out.push_back(';');
  sixel::AppendNumber(out, image.height);
  sixel::SixelWriter writer(out, palette);
  sixel::BandEncoder band(image.width);
  for (int top = 0; top < image.height; top += sixel::kBandRows) {
    // Separates bands, so none follows the last: 480 rows give 80 bands and 79 of these.
    if (top > 0) out.push_back('-');
    band.Encode(image, top, writer, out);
  }
  out.append("\x1b\\");
  return out;
}

}  // namespace kelvoran::platform::terminal_graphics
