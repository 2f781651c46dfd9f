#include "platform/terminal_graphics/scale_to_cells.h"

#include <algorithm>
#include <cstring>

#include "platform/terminal_graphics/picture_cells.h"

namespace kelvoran::platform::terminal_graphics {

namespace {

// What the picture stands on where it does not fill the cells: black, the
// colour around the PC's picture.
constexpr std::uint8_t kGround = 0;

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
  const int width = ScreenMemory::kColumns * std::max(1, cell.width);
  const int height = ScreenMemory::kGraphicsRows * std::max(1, cell.height);
  const PixelSize scaled = ScaledPicture(width, height);
  const int left = (width - scaled.width) / 2;
  const int top = (height - scaled.height) / 2;
  IndexedImage image{
      width, height,
      std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                kGround)};
  const std::vector<int> sourceX = NearestSourceCoordinates(picture.width, scaled.width);
  const std::vector<int> sourceY = NearestSourceCoordinates(picture.height, scaled.height);
  const std::uint8_t* source = picture.pixels.data();
  const auto rowBytes = static_cast<std::size_t>(width);
  for (int y = 0; y < scaled.height; ++y) {
    std::uint8_t* out = image.pixels.data() + static_cast<std::size_t>(top + y) * rowBytes + left;
    if (y > 0 && sourceY[static_cast<std::size_t>(y)] == sourceY[static_cast<std::size_t>(y - 1)]) {
      std::memcpy(out, out - rowBytes, static_cast<std::size_t>(scaled.width));
      continue;
    }
    const std::uint8_t* in =
        source + static_cast<std::size_t>(sourceY[static_cast<std::size_t>(y)]) *
                     static_cast<std::size_t>(picture.width);
    if (scaled.width == picture.width) {
      std::memcpy(out, in, static_cast<std::size_t>(scaled.width));
      continue;
    }
    for (int x = 0; x < scaled.width; ++x) out[x] = in[sourceX[static_cast<std::size_t>(x)]];
  }
  return image;
}

}  // namespace kelvoran::platform::terminal_graphics
