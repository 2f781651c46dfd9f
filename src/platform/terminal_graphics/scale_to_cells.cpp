/*
 * Scales the screen's picture to the pixel size of its block of cells by nearest neighbour, so
 * colour numbers are copied and never blended. The source column and row for each output pixel are
 * worked out once, before the rows are filled from them.
 */
#include "platform/terminal_graphics/scale_to_cells.h"

#include <algorithm>
#include <cstring>

namespace kelvoran::platform::terminal_graphics {

namespace {

// The source coordinate under the centre of each of `target` output pixels.
std::vector<int> NearestSourceCoordinates(int source, int target) {
  std::vector<int> map(static_cast<std::size_t>(target));
  for (int i = 0; i < target; ++i) {
    // Doubling keeps the half-pixel centre in whole numbers. From 640 to 800 pixels, outputs 0 to
    // 3 read sources 0, 1, 2 and 2, and output 799 reads 639, so the result stays below source.
    map[static_cast<std::size_t>(i)] = static_cast<int>(
        (static_cast<long long>(2 * i + 1) * source) / (2 * static_cast<long long>(target)));
  }
  return map;
}

}  // namespace

IndexedImage ScaleToCells(const ScreenMemory& screen, terminal::CellSize cell) {
  const IndexedImage picture = ScreenImage(screen, kStillPicture);
  // A cell size of zero or less counts as one pixel, so the image is never empty.
  const int width = ScreenMemory::kColumns * std::max(1, cell.width);
  const int height = ScreenMemory::kGraphicsRows * std::max(1, cell.height);
  IndexedImage image{width, height,
                     std::vector<std::uint8_t>(static_cast<std::size_t>(width) *
                                               static_cast<std::size_t>(height))};
  const std::vector<int> sourceX = NearestSourceCoordinates(picture.width, width);
  const std::vector<int> sourceY = NearestSourceCoordinates(picture.height, height);
  const std::uint8_t* source = picture.pixels.data();
  const auto rowBytes = static_cast<std::size_t>(width);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = image.pixels.data() + static_cast<std::size_t>(y) * rowBytes;
    // Source rows never decrease, so repeats are neighbours and the finished row above can be
    // copied.
    if (y > 0 && sourceY[static_cast<std::size_t>(y)] == sourceY[static_cast<std::size_t>(y - 1)]) {
      std::memcpy(out, out - rowBytes, rowBytes);
      continue;
    }
    const std::uint8_t* in =
        source + static_cast<std::size_t>(sourceY[static_cast<std::size_t>(y)]) *
                     static_cast<std::size_t>(picture.width);
    // At equal widths the column map is the identity.
    if (width == picture.width) {
      std::memcpy(out, in, rowBytes);
      continue;
    }
    for (int x = 0; x < width; ++x) out[x] = in[sourceX[static_cast<std::size_t>(x)]];
  }
  return image;
}

}  // namespace kelvoran::platform::terminal_graphics
