#include "platform/terminal_graphics/kitty_image.h"

#include <array>

#include "platform/palette.h"
#include "platform/screen_memory.h"
#include "platform/terminal_graphics/tmux_passthrough.h"

namespace kelvoran::platform::terminal_graphics {

namespace {

using PixelText = std::array<char, 4>;

// One RGB pixel is three bytes, exactly four base64 characters, so each
// palette colour has a fixed text.
std::array<PixelText, 16> Base64PixelTexts() {
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::array<PixelText, 16> texts{};
  for (int colour = 0; colour < 16; ++colour) {
    const Rgb rgb = PaletteRgb(colour);
    const std::uint32_t bits =
        (std::uint32_t{rgb.red} << 16) | (std::uint32_t{rgb.green} << 8) | std::uint32_t{rgb.blue};
    for (int i = 0; i < 4; ++i)
      texts[static_cast<std::size_t>(colour)][static_cast<std::size_t>(i)] =
          kAlphabet[(bits >> (18 - 6 * i)) & 63];
  }
  return texts;
}

void AppendSequence(std::string& out, const std::string& sequence, Passthrough passthrough) {
  if (passthrough == Passthrough::tmux) {
    out.append(WrapForTmux(sequence));
  } else {
    out.append(sequence);
  }
}

}  // namespace

std::string KittyShowImage(const IndexedImage& image, std::uint32_t imageId,
                           Passthrough passthrough) {
  static const std::array<PixelText, 16> kPixelTexts = Base64PixelTexts();
  constexpr std::size_t kPixelsPerChunk = kKittyChunkBytes / 4;
  const std::size_t pixelCount = image.pixels.size();

  std::string out;
  out.reserve(pixelCount * 4 + (pixelCount / kPixelsPerChunk + 1) * 48 + 128);
  std::string chunk;
  chunk.reserve(kKittyChunkBytes + 128);
  std::size_t next = 0;
  do {
    const std::size_t end = std::min(pixelCount, next + kPixelsPerChunk);
    const bool more = end < pixelCount;
    chunk.assign("\x1b_G");
    if (next == 0) {
      chunk.append("a=T,f=24,s=" + std::to_string(image.width) +
                   ",v=" + std::to_string(image.height) + ",i=" + std::to_string(imageId) +
                   ",p=1,c=" + std::to_string(ScreenMemory::kColumns) +
                   ",r=" + std::to_string(ScreenMemory::kGraphicsRows) + ",C=1,");
    }
    // The reply is suppressed per chunk: terminals do not carry it over.
    chunk.append(more ? "q=2,m=1;" : "q=2,m=0;");
    for (std::size_t i = next; i < end; ++i) {
      const PixelText& text = kPixelTexts[image.pixels[i] & 15];
      chunk.append(text.data(), text.size());
    }
    chunk.append("\x1b\\");
    AppendSequence(out, chunk, passthrough);
    next = end;
  } while (next < pixelCount);
  return out;
}

std::string KittyDeleteImage(std::uint32_t imageId, Passthrough passthrough) {
  std::string out;
  AppendSequence(out, "\x1b_Ga=d,d=I,i=" + std::to_string(imageId) + ",q=2\x1b\\", passthrough);
  return out;
}

}  // namespace kelvoran::platform::terminal_graphics
