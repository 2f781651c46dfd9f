#include "platform/terminal_graphics/fallback_cell.h"

#include "platform/cp437.h"

namespace kelvoran::platform::terminal_graphics {

CellColours CommonColours(const ScreenMemory& screen, int row, int column) {
  const int left = column * ScreenMemory::kCellWidth;
  const int top = row * ScreenMemory::kCellHeight;
  std::array<int, 16> counts{};
  for (int y = top; y < top + ScreenMemory::kCellHeight; ++y)
    for (int x = left; x < left + ScreenMemory::kCellWidth; ++x) ++counts[screen.pixel(x, y) & 15];
  CellColours colours;
  // Colour 0 leads from the start and only a higher count displaces the leader, so ties stay with
  // the lower number.
  for (int colour = 1; colour < 16; ++colour)
    if (counts[static_cast<std::size_t>(colour)] > counts[static_cast<std::size_t>(colours.first)])
      colours.first = colour;
  // With 100 pixels of 0 and 14 each of 7 and 12, second becomes 7.
  for (int colour = 0; colour < 16; ++colour) {
    if (colour == colours.first || counts[static_cast<std::size_t>(colour)] == 0) continue;
    if (colours.second < 0 ||
        counts[static_cast<std::size_t>(colour)] > counts[static_cast<std::size_t>(colours.second)])
      colours.second = colour;
  }
  return colours;
}

std::optional<FallbackCell> TextOf(const ScreenMemory& screen, int row, int column) {
  const CellText& text = screen.cellText(row, column);
  if (!text.present) return std::nullopt;
  return FallbackCell{kCp437ToUnicode[text.code], static_cast<std::uint8_t>(text.colour & 15), 0};
}

FallbackCell MergeCells(const FallbackCell& cell, const FallbackCell& other,
                        const CellInkCode& code) {
  const auto mine = code.bits(cell.character);
  const auto theirs = code.bits(other.character);
  // The other row holds no text: what its code does not name is an arrow,
  // which says more than the strokes under it.
  if (!mine) return cell;
  if (!theirs) return other;
  if (*theirs == 0) return cell;
  if (*mine == 0) return other;
  return {code.character(static_cast<std::uint8_t>(*mine | *theirs)), cell.foreground,
          cell.background};
}

}  // namespace kelvoran::platform::terminal_graphics
