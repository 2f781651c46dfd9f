#include "platform/terminal_graphics/braille_frame.h"

#include <array>

namespace kelvoran::platform::terminal_graphics {

namespace {

constexpr char32_t kBrailleBlank = 0x2800;
constexpr int kBlockSize = 4;

// The bit of the braille dot over the block at (column 0-1, row 0-3).
constexpr std::array<std::array<std::uint8_t, 4>, 2> kDotBits{{
    {0x01, 0x02, 0x04, 0x40},
    {0x08, 0x10, 0x20, 0x80},
}};

std::optional<std::uint8_t> BrailleDots(char32_t character) {
  if (character == U' ') return 0;
  if (character < kBrailleBlank || character > kBrailleBlank + 0xFF) return std::nullopt;
  return static_cast<std::uint8_t>(character - kBrailleBlank);
}

char32_t BrailleOf(std::uint8_t dots) {
  return dots == 0 ? U' ' : kBrailleBlank + dots;
}

}  // namespace

const CellInkCode kBrailleInk{BrailleDots, BrailleOf};

FallbackCell BrailleCell(const ScreenMemory& screen, int row, int column) {
  if (auto text = TextOf(screen, row, column)) return *text;

  const int left = column * ScreenMemory::kCellWidth;
  const int top = row * ScreenMemory::kCellHeight;
  const auto [first, second] = CommonColours(screen, row, column);

  std::uint8_t dots = 0;
  if (second >= 0) {
    for (int blockX = 0; blockX < 2; ++blockX) {
      for (int blockY = 0; blockY < 4; ++blockY) {
        int held = 0;
        for (int y = 0; y < kBlockSize; ++y)
          for (int x = 0; x < kBlockSize; ++x)
            held += screen.pixel(left + blockX * kBlockSize + x, top + blockY * kBlockSize + y) ==
                    second;
        if (held >= kBrailleDotThreshold)
          dots |= kDotBits[static_cast<std::size_t>(blockX)][static_cast<std::size_t>(blockY)];
      }
    }
  }
  const auto background = static_cast<std::uint8_t>(first);
  if (dots == 0) return {U' ', background, background};
  return {kBrailleBlank + dots, static_cast<std::uint8_t>(second), background};
}

FallbackFrame BrailleFrame(const ScreenMemory& screen) {
  return FrameOf<BrailleCell>(screen);
}

}  // namespace kelvoran::platform::terminal_graphics
