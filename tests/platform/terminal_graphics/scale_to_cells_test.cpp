#include "platform/terminal_graphics/scale_to_cells.h"

#include <gtest/gtest.h>

namespace kelvoran::testing {
namespace {

using platform::IndexedImage;
using platform::ScreenMemory;
using platform::terminal::CellSize;
using platform::terminal_graphics::ScaleToCells;

// A step right adds 7 and a step down adds 3, modulo 16, so direct neighbours always differ in
// colour and a picture shifted by one pixel is noticed.
ScreenMemory PatternedScreen() {
  ScreenMemory screen;
  screen.SwitchMode(platform::ScreenMode::kGraphics);
  for (int y = 0; y < ScreenMemory::kHeight; ++y)
    for (int x = 0; x < ScreenMemory::kWidth; ++x)
      screen.SetPixel(x, y, static_cast<std::uint8_t>((x * 7 + y * 3) % 16));
  return screen;
}

TEST(ScaleToCells, EightBySixteenCellsAreTheScreenOneToOne) {
  const ScreenMemory screen = PatternedScreen();
  const IndexedImage image = ScaleToCells(screen, {8, 16});
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), screen.pixels().begin()));
}

// One factor both ways, centred on black: a whole number where 2 or more
// fit, else the largest that fits; every pixel of the picture the screen
// pixel under its centre.
TEST(ScaleToCells, OneFactorBothWaysCentredOnBlack) {
  struct Case {
    CellSize cell;
    int width, height;  // the picture within 80 x 30 cells
  };
  const Case kCases[] = {
      {{10, 20}, 800, 600},   // 1.25 both ways: fills the cells
      {{10, 22}, 800, 600},   // mlterm's: 1.25, not 1.25 x 1.375
      {{12, 20}, 800, 600},   // wider cells: the height limits it
      {{16, 32}, 1280, 960},  // 2
      {{18, 36}, 1280, 960},  // 2.25: the whole 2
      {{7, 13}, 520, 390},    // smaller cells: shrunk, as the presenters never ask
  };
  const ScreenMemory screen = PatternedScreen();
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.cell.width) + "x" + std::to_string(c.cell.height));
    const IndexedImage image = ScaleToCells(screen, c.cell);
    ASSERT_EQ(image.width, 80 * c.cell.width);
    ASSERT_EQ(image.height, 30 * c.cell.height);
    const int left = (image.width - c.width) / 2;
    const int top = (image.height - c.height) / 2;
    for (int y = 0; y < image.height; y += 3) {
      for (int x = 0; x < image.width; x += 5) {
        const bool inside = x >= left && x < left + c.width && y >= top && y < top + c.height;
        if (!inside) {
          ASSERT_EQ(image.at(x, y), 0) << "around the picture at " << x << "," << y;
          continue;
        }
        const double centreX = (x - left + 0.5) * 640 / c.width + 1e-9;
        const double centreY = (y - top + 0.5) * 480 / c.height + 1e-9;
        ASSERT_EQ(image.at(x, y),
                  screen.pixel(static_cast<int>(centreX), static_cast<int>(centreY)))
            << "at " << x << "," << y;
      }
    }
  }
}

TEST(ScaleToCells, UpscaledOnePixelStrokesStayWhole) {
  ScreenMemory screen;
  screen.SwitchMode(platform::ScreenMode::kGraphics);
  for (int x = 0; x < ScreenMemory::kWidth; ++x) screen.SetPixel(x, 101, 15);
  for (int y = 0; y < ScreenMemory::kHeight; ++y) screen.SetPixel(333, y, 15);
  const IndexedImage image = ScaleToCells(screen, {10, 20});
  int rows = 0;
  // Column 0 meets the horizontal stroke but not the vertical one at 333, so this counts the
  // stroke's thickness; row 0 serves the other stroke likewise.
  for (int y = 0; y < image.height; ++y) rows += image.at(0, y) == 15;
  int columns = 0;
  for (int x = 0; x < image.width; ++x) columns += image.at(x, 0) == 15;
  // The scale is 1.25, so a screen pixel covers one or two output pixels and must not vanish. Row
  // 101 lands on output row 126, as 126.5 * 0.8 = 101.2.
  EXPECT_GE(rows, 1);
  EXPECT_LE(rows, 2);
  EXPECT_GE(columns, 1);
  EXPECT_LE(columns, 2);
  int strokeRow = 0;
  while (image.at(0, strokeRow) != 15) ++strokeRow;
  for (int x = 0; x < image.width; ++x)
    ASSERT_EQ(image.at(x, strokeRow), 15) << "the horizontal stroke breaks at x " << x;
  int strokeColumn = 0;
  while (image.at(strokeColumn, 0) != 15) ++strokeColumn;
  for (int y = 0; y < image.height; ++y)
    ASSERT_EQ(image.at(strokeColumn, y), 15) << "the vertical stroke breaks at y " << y;
}

TEST(ScaleToCells, CellSizesBelowOneCountAsOne) {
  // Zero and a negative size both become 1, which leaves one pixel per cell.
  const IndexedImage image = ScaleToCells(ScreenMemory{}, {0, -3});
  EXPECT_EQ(image.width, 80);
  EXPECT_EQ(image.height, 30);
}

}  // namespace
}  // namespace kelvoran::testing
