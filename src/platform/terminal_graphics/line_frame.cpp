#include "platform/terminal_graphics/line_frame.h"

#include <algorithm>
#include <array>

namespace kelvoran::platform::terminal_graphics {

namespace {

constexpr int kWidth = ScreenMemory::kCellWidth;
constexpr int kHeight = ScreenMemory::kCellHeight;

// Each character and the strokes it stands for, one bit a kind.
struct LineCharacter {
  char32_t character;
  std::uint8_t strokes;
};
// Where two characters share their strokes, the first is what they make.
constexpr std::array<LineCharacter, 13> kLineCharacters{{
    {U' ', 0},
    {U'-', 1},
    {U'_', 1},
    {U'|', 2},
    {U'+', 3},
    {U'/', 4},
    {U'\\', 8},
    {U'X', 12},
    {U'>', 16},
    {U'<', 16},
    {U'=', 32},
    {U'o', 64},
    {U'.', 128},
}};

std::optional<std::uint8_t> StrokesOf(char32_t character) {
  for (const LineCharacter& line : kLineCharacters) {
    if (line.character == character) return line.strokes;
  }
  return std::nullopt;
}

char32_t LineOf(std::uint8_t strokes) {
  for (const LineCharacter& line : kLineCharacters) {
    if (line.strokes == strokes) return line.character;
  }
  // Two kinds of stroke in one cell: they meet there.
  return (strokes & ~12) == 0 ? U'X' : U'+';
}

// Which way the pixels of a part of a cell lean: > 0 down to the right,
// < 0 up to the right, 0 neither (or too few of them to tell).
struct Lean {
  int count = 0;
  double sumX = 0, sumY = 0, sumXY = 0, sumXX = 0, sumYY = 0;

  void Add(int x, int y) {
    ++count;
    sumX += x;
    sumY += y;
    sumXY += x * y;
    sumXX += x * x;
    sumYY += y * y;
  }
  int Sign() const {
    if (count < 3) return 0;
    const double n = count;
    const double covariance = sumXY - sumX * sumY / n;
    const double spreadX = sumXX - sumX * sumX / n;
    const double spreadY = sumYY - sumY * sumY / n;
    // A lean counts where the pixels follow it more than loosely.
    if (covariance * covariance < 0.1 * spreadX * spreadY) return 0;
    return covariance > 0 ? 1 : -1;
  }
};

// The stroke the pixels of `colour` in the cell draw.
char32_t StrokeOf(const ScreenMemory& screen, int row, int column, int colour) {
  const int left = column * kWidth;
  const int top = row * kHeight;
  const auto inked = [&](int x, int y) { return screen.pixel(left + x, top + y) == colour; };
  int count = 0, x0 = kWidth, x1 = -1, y0 = kHeight, y1 = -1;
  Lean whole, upper, lower;
  std::array<int, kHeight> perRow{};
  std::array<int, kWidth> perColumn{};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (!inked(x, y)) continue;
      ++count;
      ++perRow[static_cast<std::size_t>(y)];
      ++perColumn[static_cast<std::size_t>(x)];
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
      whole.Add(x, y);
      (y < kHeight / 2 ? upper : lower).Add(x, y);
    }
  }
  if (count < 2) return U' ';
  const int width = x1 - x0 + 1;
  const int height = y1 - y0 + 1;
  if (width <= 2 && height <= 2) return U'.';
  // Bars across in more than one place, nothing between them: a ground
  // symbol's.
  int bars = 0;
  bool between = false;
  for (int y = y0; y <= y1; ++y) {
    const int inRow = perRow[static_cast<std::size_t>(y)];
    const bool bar = inRow >= 3;
    const bool barAbove = y > y0 && perRow[static_cast<std::size_t>(y - 1)] >= 3;
    bars += bar && !barAbove;
    between = between || (inRow > 0 && !bar);
  }
  // A stroke straight across and one straight down: they meet or turn here.
  const int longestAcross = *std::max_element(perRow.begin(), perRow.end());
  const int longestDown = *std::max_element(perColumn.begin(), perColumn.end());
  const bool across = longestAcross >= kWidth - 2;
  const bool down = longestDown >= kHeight - 4;
  if ((across && longestDown >= kHeight / 2) || (down && longestAcross >= kWidth / 2)) {
    return U'+';
  }
  if (bars >= 2 && !between && height <= kHeight / 2 + 2) return U'=';
  if (width >= 3 && height <= 3) return (y0 + y1) / 2 >= kHeight - 5 ? U'_' : U'-';
  if (width <= 3 && height >= 6) return U'|';
  if (width <= 7 && height <= 8) {
    // A round shape leaves the corners of its box empty; a corner of two
    // strokes fills them.
    const bool topLeft = inked(x0, y0), topRight = inked(x1, y0);
    const bool bottomLeft = inked(x0, y1), bottomRight = inked(x1, y1);
    const int corners = topLeft + topRight + bottomLeft + bottomRight;
    // The point of a zigzag: two strokes from one side meet on the other.
    if (corners == 2 && topLeft && bottomLeft) return U'>';
    if (corners == 2 && topRight && bottomRight) return U'<';
    if (corners >= 2) return U'+';
    return count >= 6 ? U'o' : U'.';
  }
  // A zigzag (a resistor) or the side of a circle: one lean above, the
  // other below.
  const int above = upper.Sign();
  const int below = lower.Sign();
  if (above != 0 && below == -above) return above > 0 ? U'>' : U'<';
  const int lean = whole.Sign();
  if (lean == 0) return across || (!down && width * 2 >= height) ? U'-' : U'|';
  return lean > 0 ? U'\\' : U'/';
}

}  // namespace

const CellInkCode kLineInk{StrokesOf, LineOf};

FallbackCell LineCell(const ScreenMemory& screen, int row, int column) {
  if (auto text = TextOf(screen, row, column)) return *text;
  const auto [first, second] = CommonColours(screen, row, column);
  const auto background = static_cast<std::uint8_t>(first);
  const char32_t stroke = second >= 0 ? StrokeOf(screen, row, column, second) : U' ';
  if (stroke == U' ') return {U' ', background, background};
  return {stroke, static_cast<std::uint8_t>(second), background};
}

FallbackFrame LineFrame(const ScreenMemory& screen) {
  return FrameOf<LineCell>(screen);
}

}  // namespace kelvoran::platform::terminal_graphics
