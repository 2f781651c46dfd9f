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
  EXPECT_EQ(layout.TerminalRow(24), 23);
}

// Rows put together in order: where nothing is lost, then two rows of
// drawing, then drawing into a row of text; two rows of text never.
TEST(LayOutRows, GraphicsRowsArePutTogetherInOrderOfWhatIsLost) {
  ScreenMemory screen;
  screen.SwitchMode(ScreenMode::kGraphics);
  const auto line = [&](int row, int offset) {
    for (int x = 0; x < 640; ++x) screen.SetPixel(x, row * 16 + offset, 15);
  };
  // Every row of text has a stroke of its own from edge to edge.
  for (int row = 0; row < 30; ++row) {
    line(row, 8);
    screen.WriteGlyphCell(row, 10, 'x', 15);
  }
  // Rows 20-22 hold only the sides of a frame; 25 and 26 strokes of their own.
  for (const int row : {20, 21, 22, 25, 26}) {
    for (int y = row * 16; y < row * 16 + 16; ++y)
      for (int x = 0; x < 640; ++x) screen.SetPixel(x, y, x == 0 || x == 639 ? 15 : 0);
  }
  line(25, 3);
  line(26, 12);
  const auto without = [](std::initializer_list<int> left) {
    std::vector<int> rows = RowsFrom(0, 29);
    for (const int row : left) std::erase(rows, row);
    return rows;
  };
  ScreenLayout layout = LayOutRows(screen, {28, 80});
  EXPECT_EQ(layout.rows, without({21, 22}));
  EXPECT_EQ(layout.RowsAt(20), (std::vector<int>{20, 21, 22}));
  EXPECT_EQ(layout.TerminalRow(22), 20);

  layout = LayOutRows(screen, {27, 80});
  EXPECT_EQ(layout.rows, without({21, 22, 26}));
  EXPECT_EQ(layout.RowsAt(23), (std::vector<int>{25, 26}));

  // The frame's sides cross two strokes of the row of text below; the
  // strokes of rows 25 and 26 would go under the text of their neighbours.
  layout = LayOutRows(screen, {26, 80});
  EXPECT_EQ(layout.rows, without({20, 21, 22, 26}));
  EXPECT_EQ(layout.RowsAt(20), (std::vector<int>{23, 20, 21, 22}));

  // The cursor's row is shown as its own, even where it holds no text.
  screen.cursor.row = 21;
  layout = LayOutRows(screen, {28, 80});
  EXPECT_EQ(layout.rows, without({20, 22}));
  EXPECT_EQ(layout.RowsAt(20), (std::vector<int>{21, 20, 22}));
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

TEST(Fits, TheSmallestTerminalIs80By22) {
  EXPECT_TRUE(Fits({22, 80}));
  EXPECT_TRUE(Fits({0, 0}));
  EXPECT_FALSE(Fits({21, 200}));
  EXPECT_FALSE(Fits({50, 79}));
}

}  // namespace
}  // namespace kelvoran::platform::terminal
