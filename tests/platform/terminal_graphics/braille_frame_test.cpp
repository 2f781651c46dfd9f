#include "platform/terminal_graphics/braille_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/terminal_graphics/finished_design_screen.h"

namespace kelvoran::testing {
namespace {

using platform::ScreenMemory;
using platform::terminal_graphics::BrailleCell;
using platform::terminal_graphics::BrailleFrame;
using platform::terminal_graphics::FallbackCell;
using platform::terminal_graphics::FallbackFrame;

constexpr std::uint8_t kBlue = 1;
constexpr std::uint8_t kWhite = 15;

using Dot = std::pair<int, int>;  // (x, y) on the 160 x 120 grid of braille dots

// The dots lit in the stroke colour over the whole frame.
std::set<Dot> LitDots(const FallbackFrame& frame, std::uint8_t strokeColour) {
  constexpr int kBits[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};
  std::set<Dot> dots;
  for (int row = 0; row < 30; ++row) {
    for (int column = 0; column < 80; ++column) {
      const FallbackCell& cell = frame[static_cast<std::size_t>(row * 80 + column)];
      if (cell.character < 0x2800 || cell.character > 0x28FF) continue;
      if (cell.foreground != strokeColour) continue;
      for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 4; ++y)
          if ((cell.character - 0x2800) & static_cast<char32_t>(kBits[x][y]))
            dots.insert({column * 2 + x, row * 4 + y});
    }
  }
  return dots;
}

// A straight 1-pixel stroke, endpoints included.
void DrawLine(ScreenMemory& screen, int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  for (int error = dx + dy;;) {
    screen.SetPixel(x1, y1, kWhite);
    if (x1 == x2 && y1 == y2) return;
    const int twice = 2 * error;
    if (twice >= dy) error += dy, x1 += sx;
    if (twice <= dx) error += dx, y1 += sy;
  }
}

// Whether the dots form one piece, neighbours including diagonal ones.
bool Connected(const std::set<Dot>& dots) {
  if (dots.empty()) return false;
  std::set<Dot> reached{*dots.begin()};
  std::vector<Dot> open{*dots.begin()};
  while (!open.empty()) {
    const auto [x, y] = open.back();
    open.pop_back();
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (dots.contains({x + dx, y + dy}) && reached.insert({x + dx, y + dy}).second)
          open.push_back({x + dx, y + dy});
  }
  return reached.size() == dots.size();
}

class BrailleStrokes : public ::testing::Test {
 protected:
  // A blue field, as inside the design screen's frame.
  void Clear() {
    screen.SwitchMode(platform::ScreenMode::kGraphics);
    for (int y = 0; y < ScreenMemory::kHeight; ++y)
      for (int x = 0; x < ScreenMemory::kWidth; ++x) screen.SetPixel(x, y, kBlue);
  }
  std::set<Dot> StrokeDots() { return LitDots(BrailleFrame(screen), kWhite); }

  ScreenMemory screen;
};

// Strokes at every offset within a cell, so every way a stroke can fall across
// the 4 x 4 blocks is covered.
TEST_F(BrailleStrokes, HorizontalStrokeIsOneUnbrokenDotRow) {
  for (int offset = 0; offset < 16; ++offset) {
    Clear();
    const int y = 80 + offset;
    DrawLine(screen, 41, y, 198, y);
    std::set<Dot> expected;
    for (int x = 41 / 4; x <= 198 / 4; ++x) expected.insert({x, y / 4});
    EXPECT_EQ(StrokeDots(), expected) << "offset " << offset;
  }
}

TEST_F(BrailleStrokes, VerticalStrokeIsOneUnbrokenDotColumn) {
  for (int offset = 0; offset < 8; ++offset) {
    Clear();
    const int x = 96 + offset;
    DrawLine(screen, x, 41, x, 198);
    std::set<Dot> expected;
    for (int y = 41 / 4; y <= 198 / 4; ++y) expected.insert({x / 4, y});
    EXPECT_EQ(StrokeDots(), expected) << "offset " << offset;
  }
}

// A 45-degree stroke crosses the 4 x 4 blocks in one of four alignments.
// Three of them give one dot per dot column; the one through the middle of
// the blocks splits every block's share in two and needs two.
TEST_F(BrailleStrokes, DiagonalStrokesStayThinAndConnected) {
  for (const int direction : {-1, 1}) {
    int doubled = 0;
    for (int offset = 0; offset < 8; ++offset) {
      Clear();
      const int x1 = 64 + offset, y1 = 160;
      DrawLine(screen, x1, y1, x1 + 120, y1 + direction * 120);
      const std::set<Dot> dots = StrokeDots();
      ASSERT_TRUE(Connected(dots)) << "direction " << direction << " offset " << offset;
      std::map<int, int> perColumn, perRow;
      for (const auto& [x, y] : dots) ++perColumn[x], ++perRow[y];
      // An end that only grazes a block may go; the stroke keeps its length.
      EXPECT_LE(perColumn.begin()->first, x1 / 4 + 1);
      EXPECT_GE(perColumn.rbegin()->first, (x1 + 120) / 4 - 1);
      int widest = 0;
      for (const auto& [x, count] : perColumn) widest = std::max(widest, count);
      for (const auto& [y, count] : perRow) widest = std::max(widest, count);
      EXPECT_LE(widest, 2) << "direction " << direction << " offset " << offset;
      doubled += widest > 1;
    }
    EXPECT_LE(doubled, 2) << "direction " << direction;
  }
}

TEST(BrailleFrame, DesignScreenStrokesShowAsConnectedShapes) {
  const ScreenMemory screen = FinishedDesignScreen();
  const std::set<Dot> dots = LitDots(BrailleFrame(screen), kWhite);
  // Q1's body: the ring of radius 20 around (250, 210) is one closed piece
  // with its inside left dark.
  std::set<Dot> ring;
  for (const auto& [x, y] : dots) {
    const int dx = x * 4 + 2 - 250, dy = y * 4 + 2 - 210;
    if (dx * dx + dy * dy >= 14 * 14 && dx * dx + dy * dy <= 26 * 26 && dx <= 4)
      ring.insert({x, y});
  }
  EXPECT_TRUE(Connected(ring));
  EXPECT_GE(ring.size(), 16u);
  EXPECT_FALSE(dots.contains({246 / 4, 210 / 4}));
  // The supply rail from R1 to R3 at y = 50 is unbroken.
  for (int x = 245 / 4; x <= 505 / 4; ++x) EXPECT_TRUE(dots.contains({x, 50 / 4})) << x;
}

TEST(BrailleFrame, CellColoursAreItsMostAndSecondMostCommon) {
  ScreenMemory screen;
  screen.SwitchMode(platform::ScreenMode::kGraphics);
  // Cell (2, 3): blue, a white 2 x 8 bar in its right half, a red pixel.
  for (int y = 32; y < 48; ++y)
    for (int x = 24; x < 32; ++x) screen.SetPixel(x, y, kBlue);
  for (int y = 32; y < 40; ++y) screen.SetPixel(29, y, kWhite), screen.SetPixel(30, y, kWhite);
  screen.SetPixel(24, 47, 4);
  EXPECT_EQ(BrailleCell(screen, 2, 3), (FallbackCell{0x2800 + (0x08 | 0x10), kWhite, kBlue}));
  // A cell of one colour is a blank on it.
  EXPECT_EQ(BrailleCell(screen, 2, 4), (FallbackCell{U' ', 0, 0}));
  // A second colour too sparse for any dot leaves a blank as well.
  screen.SetPixel(40, 40, kWhite);
  EXPECT_EQ(BrailleCell(screen, 2, 5), (FallbackCell{U' ', 0, 0}));
}

TEST(BrailleFrame, TextCellsShowTheirTextOnBlackUntilDrawnOver) {
  ScreenMemory screen = FinishedDesignScreen();
  const FallbackFrame frame = BrailleFrame(screen);
  std::u32string trigger;
  for (int column = 47; column < 54; ++column) {
    const FallbackCell& cell = frame[static_cast<std::size_t>(17 * 80 + column)];
    trigger += cell.character;
    EXPECT_EQ(cell.foreground, kWhite);
    EXPECT_EQ(cell.background, 0);
  }
  EXPECT_EQ(trigger, U"Trigger");
  // The ohm sign of the panel, yellow.
  EXPECT_EQ(frame[static_cast<std::size_t>(4 * 80 + 14)], (FallbackCell{U'\u03A9', 14, 0}));

  screen.SetPixel(47 * 8 + 3, 17 * 16 + 2, kBlue);
  EXPECT_NE(BrailleCell(screen, 17, 47).character, U'T');
}

}  // namespace
}  // namespace kelvoran::testing
