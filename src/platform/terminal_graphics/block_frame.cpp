#include "platform/terminal_graphics/block_frame.h"

namespace kelvoran::platform::terminal_graphics {

namespace {

constexpr char32_t kUpperHalf = U'\u2580';
constexpr char32_t kLowerHalf = U'\u2584';
constexpr char32_t kFullBlock = U'\u2588';
constexpr char32_t kLightShade = U'\u2591';   // a quarter of its dots lit
constexpr char32_t kMediumShade = U'\u2592';  // half of them

constexpr int kHalfHeight = ScreenMemory::kCellHeight / 2;
constexpr int kCellPixels = ScreenMemory::kCellWidth * ScreenMemory::kCellHeight;

// The pixels of `colour` in the rows [from, to) of the cell.
int CountIn(const ScreenMemory& screen, int row, int column, int from, int to, int colour) {
  // The range leaves out `to`, so the calls for the upper and the lower half share no pixel row.
  const int left = column * ScreenMemory::kCellWidth;
  const int top = row * ScreenMemory::kCellHeight;
  int count = 0;
  for (int y = top + from; y < top + to; ++y)
    for (int x = left; x < left + ScreenMemory::kCellWidth; ++x)
      count += screen.pixel(x, y) == colour;
  return count;
}

FallbackCell Block(char32_t character, const CellColours& colours) {
  const auto background = static_cast<std::uint8_t>(colours.first);
  // A space shows no foreground, so it gets the background colour: blank cells look equal even if
  // they differ in a second colour too sparse to show. It also keeps a negative `second` from
  // being cast to an unsigned byte.
  if (character == U' ') return {U' ', background, background};
  return {character, static_cast<std::uint8_t>(colours.second), background};
}

// The halves as bits: upper 1, lower 2.
std::optional<std::uint8_t> HalvesOf(char32_t character) {
  switch (character) {
    case U' ':
      return 0;
    case kUpperHalf:
      return 1;
    case kLowerHalf:
      return 2;
    case kFullBlock:
      return 3;
    default:
      return std::nullopt;
  }
}

char32_t HalfBlockOf(std::uint8_t halves) {
  constexpr char32_t kByHalves[] = {U' ', kUpperHalf, kLowerHalf, kFullBlock};
  return kByHalves[halves & 3];
}

// Each shade as a mask that holds the lighter ones, so that their union is
// the denser of two.
std::optional<std::uint8_t> DensityOf(char32_t character) {
  switch (character) {
    case U' ':
      return 0;
    case kLightShade:
      return 1;
    case kMediumShade:
      return 3;
    case kFullBlock:
      return 7;
    default:
      return std::nullopt;
  }
}

char32_t ShadeOf(std::uint8_t density) {
  return density >= 7   ? kFullBlock
         : density >= 3 ? kMediumShade
         : density >= 1 ? kLightShade
                        : U' ';
}

}  // namespace

const CellInkCode kHalfBlockInk{HalvesOf, HalfBlockOf};
const CellInkCode kShadeInk{DensityOf, ShadeOf};

FallbackCell HalfBlockCell(const ScreenMemory& screen, int row, int column) {
  if (auto text = TextOf(screen, row, column)) return *text;
  const CellColours colours = CommonColours(screen, row, column);
  if (colours.second < 0) return Block(U' ', colours);
  const bool upper =
      CountIn(screen, row, column, 0, kHalfHeight, colours.second) >= kHalfBlockThreshold;
  const bool lower = CountIn(screen, row, column, kHalfHeight, ScreenMemory::kCellHeight,
                             colours.second) >= kHalfBlockThreshold;
  const char32_t character = upper && lower ? kFullBlock
                             : upper        ? kUpperHalf
                             : lower        ? kLowerHalf
                                            : U' ';
  return Block(character, colours);
}

FallbackCell ShadeCell(const ScreenMemory& screen, int row, int column) {
  if (auto text = TextOf(screen, row, column)) return *text;
  const CellColours colours = CommonColours(screen, row, column);
  if (colours.second < 0) return Block(U' ', colours);
  const int lit = CountIn(screen, row, column, 0, ScreenMemory::kCellHeight, colours.second);
  // Halfway between the shares of the shades: 3/8 and 3/4 of the cell.
  const char32_t character = lit < kHalfBlockThreshold   ? U' '
                             : lit * 8 < kCellPixels * 3 ? kLightShade
                             : lit * 4 < kCellPixels * 3 ? kMediumShade
                                                         : kFullBlock;
  return Block(character, colours);
}

FallbackFrame HalfBlockFrame(const ScreenMemory& screen) {
  return FrameOf<HalfBlockCell>(screen);
}

FallbackFrame ShadeFrame(const ScreenMemory& screen) {
  return FrameOf<ShadeCell>(screen);
}

}  // namespace kelvoran::platform::terminal_graphics
