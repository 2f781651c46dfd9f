#include "platform/terminal/screen_layout.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace kelvoran::platform::terminal {
namespace {

std::vector<int> RowsFrom(int first, int last) {
  std::vector<int> rows(static_cast<std::size_t>(last - first + 1));
  std::iota(rows.begin(), rows.end(), first);
  return rows;
}

void Write(ScreenMemory& screen, int row, char c) {
  screen.textCell(row, 5) = {static_cast<std::uint8_t>(c), 0x1F};
}

TEST(LayOutRows, WithRoomEveryRowStandsCentred) {
  ScreenMemory screen;
  const ScreenLayout layout = LayOutRows(screen, {31, 100});
  EXPECT_EQ(layout.origin, (TerminalCell{3, 10}));
  EXPECT_EQ(layout.rows, RowsFrom(0, 24));
  EXPECT_EQ(layout.TerminalRow(24), 27);
}

// The title and the dialog: text at the top and on the last row, blue rows
// between; the lowest empty row goes.
TEST(LayOutRows, TheLowestRowTheScreenDoesNotUseIsLeftOut) {
  ScreenMemory screen;
  screen.FillRows(0, 24, 0x1F);
  Write(screen, 0, 'T');
  Write(screen, 24, 'P');
  screen.cursor = {true, CursorShape::kUnderline, 24, 54};
  const ScreenLayout layout = LayOutRows(screen, {24, 80});
  EXPECT_EQ(layout.origin, (TerminalCell{0, 0}));
  std::vector<int> expected = RowsFrom(0, 22);
  expected.push_back(24);
  EXPECT_EQ(layout.rows, expected);
  EXPECT_EQ(layout.TerminalRow(23), std::nullopt);
}

// Rows left out in order: empty repeats, then rows like another one kept,
// then rows without text; a row with text, and the cursor's, always stay.
TEST(LayOutRows, GraphicsRowsGoInOrderOfHowLittleTheyHold) {
  ScreenMemory screen;
  screen.SwitchMode(ScreenMode::kGraphics);
  const auto frameSides = [&](int row) {
    for (int y = row * 16; y < row * 16 + 16; ++y) {
      screen.SetPixel(0, y, 15);
      screen.SetPixel(639, y, 15);
    }
  };
  for (int row = 0; row < 30; ++row) screen.WriteGlyphCell(row, 10, 'x', 15);
  // Rows 20-22 and 25 only frame sides, 27 drawing of its own, 29 black.
  for (const int row : {20, 21, 22, 25, 27, 29}) {
    screen.WriteGlyphCell(row, 10, ' ', 0);
    frameSides(row);
  }
  screen.SetPixel(300, 27 * 16 + 3, 4);
  screen.WriteGlyphCell(29, 10, ' ', 0);
  for (int y = 29 * 16; y < 480; ++y) {
    screen.SetPixel(0, y, 0);
    screen.SetPixel(639, y, 0);
  }
  const auto without = [](std::initializer_list<int> left) {
    std::vector<int> rows = RowsFrom(0, 29);
    for (const int row : left) std::erase(rows, row);
    return rows;
  };
  EXPECT_EQ(LayOutRows(screen, {27, 80}).rows, without({29, 22, 21}));
  EXPECT_EQ(LayOutRows(screen, {26, 80}).rows, without({29, 22, 21, 25}));
  EXPECT_EQ(LayOutRows(screen, {25, 80}).rows, without({29, 22, 21, 25, 27}));
  screen.cursor.row = 27;
  EXPECT_EQ(LayOutRows(screen, {25, 80}).rows, without({29, 22, 21, 25, 20}));
}

// With text on every row, the rows shown run down to the cursor's.
TEST(LayOutRows, WhereEveryRowHoldsTextTheViewFollowsTheCursor) {
  ScreenMemory screen;
  for (int row = 0; row < 25; ++row) Write(screen, row, 'x');
  screen.cursor.row = 10;
  EXPECT_EQ(LayOutRows(screen, {24, 80}).rows, RowsFrom(0, 23));
  screen.cursor.row = 24;
  EXPECT_EQ(LayOutRows(screen, {24, 80}).rows, RowsFrom(1, 24));
}

TEST(PlacePicture, CentresThePictureOverEveryRow) {
  const ScreenLayout layout = PlacePicture({40, 120}, {37, 107}, 30);
  EXPECT_EQ(layout.origin, (TerminalCell{1, 6}));
  EXPECT_EQ(layout.rows, RowsFrom(0, 29));
}

TEST(Fits, TheSmallestTerminalIs80By24) {
  EXPECT_TRUE(Fits({24, 80}));
  EXPECT_TRUE(Fits({0, 0}));
  EXPECT_FALSE(Fits({23, 200}));
  EXPECT_FALSE(Fits({50, 79}));
}

}  // namespace
}  // namespace kelvoran::platform::terminal
