#pragma once

#include <cstdint>
#include <string>

#include "platform/screen_image.h"

namespace kelvoran::platform::terminal_graphics {

enum class Passthrough : std::uint8_t { kNone, kTmux };

// How large the picture stands: scaled by the terminal to fill so many cells,
// or (0 x 0) at its own pixels, over as many cells as they take.
struct KittySize {
  int columns = 0;
  int rows = 0;
  constexpr bool ownPixels() const { return columns <= 0 || rows <= 0; }
};
inline constexpr KittySize kKittyScreenCells{80, 30};
inline constexpr KittySize kKittyOwnPixels{};

// Base64 characters of pixel data per transmission chunk.
inline constexpr std::size_t kKittyChunkBytes = 4096;

// The image sent with the kitty graphics protocol as a palette PNG (f=100;
// four bits a pixel, deflated: the design screen in under 6 KB, where
// 24-bit RGB through zlib takes 8 KB) and shown at the cursor over 80 x 30
// cells: transmitted and placed under a fixed image and placement id, so
// sending it again replaces the picture instead of stacking a second one. The
// cursor does not move and the terminal sends no reply. With tmux
// passthrough each chunk is wrapped on its own, which keeps every
// passthrough string small.
std::string KittyShowImage(const IndexedImage& image, std::uint32_t imageId,
                           Passthrough passthrough = Passthrough::kNone,
                           KittySize size = kKittyScreenCells);

// Sends the image's data for the terminal to hold, without showing it.
std::string KittyTransmitImage(const IndexedImage& image, std::uint32_t imageId,
                               Passthrough passthrough = Passthrough::kNone);

// Shows the image the terminal holds already at the cursor again, over the
// same cells and under the same placement id, without sending its data.
std::string KittyPlaceImage(std::uint32_t imageId, Passthrough passthrough = Passthrough::kNone,
                            KittySize size = kKittyScreenCells);

// Removes the image and frees its data in the terminal.
std::string KittyDeleteImage(std::uint32_t imageId, Passthrough passthrough = Passthrough::kNone);

}  // namespace kelvoran::platform::terminal_graphics
