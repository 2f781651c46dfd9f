#include "platform/terminal_graphics/kitty_image.h"

#include <algorithm>

#include "platform/png/palette_png.h"
#include "platform/screen_memory.h"
#include "platform/terminal/tmux_passthrough.h"

namespace kelvoran::platform::terminal_graphics {

namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void AppendSequence(std::string& out, const std::string& sequence, Passthrough passthrough) {
  if (passthrough == Passthrough::kTmux) {
    out.append(terminal::WrapForTmux(sequence));
  } else {
    out.append(sequence);
  }
}

std::string Base64(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t held = std::min<std::size_t>(3, bytes.size() - i);
    const auto byte = [&](std::size_t k) {
      return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + k]));
    };
    std::uint32_t bits = byte(0) << 16;
    if (held > 1) bits |= byte(1) << 8;
    if (held > 2) bits |= byte(2);
    for (std::size_t k = 0; k < 4; ++k) {
      text.push_back(k <= held ? kBase64Alphabet[(bits >> (18 - 6 * k)) & 63] : '=');
    }
  }
  return text;
}

// Where the picture goes: from the cursor, which stays where it is, over the
// screen's cells or as many as its pixels take.
std::string PlacementKeys(KittySize size) {
  if (size.ownPixels()) return "p=1,C=1,";
  return "p=1,c=" + std::to_string(size.columns) + ",r=" + std::to_string(size.rows) + ",C=1,";
}

// The image's data in chunks, the first with the action and the image's
// keys, and where it goes if it is shown at once.
std::string Transmission(const IndexedImage& image, std::uint32_t imageId, std::string_view action,
                         std::string_view placement, Passthrough passthrough) {
  const std::string payload =
      Base64(png::EncodePalettePng(image.width, image.height, image.pixels));
  std::string out;
  std::string chunk;
  std::size_t next = 0;
  do {
    const std::size_t length = std::min(kKittyChunkBytes, payload.size() - next);
    const bool more = next + length < payload.size();
    chunk.assign("\x1b_G");
    if (next == 0) {
      chunk.append(action);
      // The PNG says the picture's size.
      chunk.append(",f=100,i=" + std::to_string(imageId) + ",");
      chunk.append(placement);
    }
    // The reply is suppressed per chunk: terminals do not carry it over.
    chunk.append(more ? "q=2,m=1;" : "q=2,m=0;");
    chunk.append(payload, next, length);
    chunk.append("\x1b\\");
    AppendSequence(out, chunk, passthrough);
    next += length;
  } while (next < payload.size());
  return out;
}

}  // namespace

std::string KittyShowImage(const IndexedImage& image, std::uint32_t imageId,
                           Passthrough passthrough, KittySize size) {
  return Transmission(image, imageId, "a=T", PlacementKeys(size), passthrough);
}

std::string KittyTransmitImage(const IndexedImage& image, std::uint32_t imageId,
                               Passthrough passthrough) {
  return Transmission(image, imageId, "a=t", "", passthrough);
}

std::string KittyPlaceImage(std::uint32_t imageId, Passthrough passthrough, KittySize size) {
  std::string out;
  AppendSequence(out,
                 "\x1b_Ga=p,i=" + std::to_string(imageId) + "," + PlacementKeys(size) + "q=2\x1b\\",
                 passthrough);
  return out;
}

std::string KittyDeleteImage(std::uint32_t imageId, Passthrough passthrough) {
  std::string out;
  AppendSequence(out, "\x1b_Ga=d,d=I,i=" + std::to_string(imageId) + ",q=2\x1b\\", passthrough);
  return out;
}

}  // namespace kelvoran::platform::terminal_graphics
