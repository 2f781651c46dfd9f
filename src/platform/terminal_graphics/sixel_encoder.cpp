#include "platform/terminal_graphics/sixel_encoder.h"

#include "platform/terminal_graphics/sixel_band_encoder.h"
#include "platform/terminal_graphics/sixel_writer.h"

namespace kelvoran::platform::terminal_graphics {

namespace {

// Whether the last band leaves its last column unpainted.
bool CornerUnpainted(const IndexedImage& image, std::uint8_t unpainted) {
  const int top = (image.height - 1) / sixel::kBandRows * sixel::kBandRows;
  for (int y = top; y < image.height; ++y) {
    if (image.at(image.width - 1, y) != unpainted) return false;
  }
  return true;
}

}  // namespace

std::string EncodeSixel(const IndexedImage& image, const sixel::SixelPalette& palette,
                        std::optional<std::uint8_t> unpainted) {
  std::string out;
  out.reserve(16384);
  // P2 = 1: pixels the string leaves unpainted keep what was there; P2 = 0:
  // the terminal fills them.
  out.append(unpainted ? "\x1bP0;0;0q\"1;1;" : "\x1bP0;1;0q\"1;1;");
  sixel::AppendNumber(out, image.width);
  out.push_back(';');
  sixel::AppendNumber(out, image.height);
  sixel::SixelWriter writer(out, palette);
  if (unpainted) writer.Define(*unpainted);
  sixel::BandEncoder band(image.width, unpainted);
  std::size_t lastBand = 0;
  for (int top = 0; top < image.height; top += sixel::kBandRows) {
    if (top > 0) out.push_back('-');
    lastBand = out.size();
    band.Encode(image, top, writer, out);
  }
  if (unpainted && CornerUnpainted(image, *unpainted)) {
    // The corner's top pixel painted in the colour the fill gives it anyway.
    if (out.size() > lastBand) out.push_back('$');
    sixel::AppendRun(out, sixel::kNoBits, image.width - 1);
    writer.Select(*unpainted);
    out.push_back(static_cast<char>(sixel::kNoBits + 1));
  }
  out.append("\x1b\\");
  return out;
}

}  // namespace kelvoran::platform::terminal_graphics
