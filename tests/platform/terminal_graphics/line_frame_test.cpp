#include "platform/terminal_graphics/line_frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "platform/terminal_graphics/fallback_cell.h"

namespace kelvoran::platform::terminal_graphics {
namespace {

// One cell (row 2, column 3) drawn in white on blue.
struct Drawing {
  std::string_view name;
  std::function<bool(int x, int y)> inked;  // within the cell's 8 x 16
  char32_t stroke;
};

const Drawing kDrawings[] = {
    {"a wire across", [](int, int y) { return y == 8; }, U'-'},
    {"a wire at the bottom", [](int, int y) { return y == 15; }, U'_'},
    {"a wire down", [](int x, int) { return x == 3; }, U'|'},
    {"a junction", [](int x, int y) { return x == 3 || y == 8; }, U'+'},
    {"a corner", [](int x, int y) { return (x == 0 && y <= 8) || (y == 8); }, U'+'},
    {"down to the left", [](int x, int y) { return x == 7 - y / 2; }, U'/'},
    {"down to the right", [](int x, int y) { return x == y / 2; }, U'\\'},
    {"a zigzag's left point", [](int x, int y) { return x == (y < 8 ? 7 - y : y - 8); }, U'<'},
    {"a ground symbol's bars",
     [](int x, int y) { return (y == 2 && x >= 1 && x <= 6) || (y == 5 && x >= 2 && x <= 5); },
     U'='},
    {"a terminal's circle",
     [](int x, int y) {
       const int dx = 2 * x - 7, dy = 2 * y - 15;
       return dx * dx + dy * dy >= 12 && dx * dx + dy * dy <= 34;
     },
     U'o'},
    {"nothing", [](int, int) { return false; }, U' '},
};

TEST(LineCell, EachStrokeAsAsciiDrawsIt) {
  for (const Drawing& drawing : kDrawings) {
    SCOPED_TRACE(drawing.name);
    ScreenMemory screen;
    screen.SwitchMode(ScreenMode::kGraphics);
    for (int y = 32; y < 48; ++y)
      for (int x = 24; x < 32; ++x) screen.SetPixel(x, y, drawing.inked(x - 24, y - 32) ? 15 : 1);
    const FallbackCell cell = LineCell(screen, 2, 3);
    EXPECT_EQ(cell.character, drawing.stroke) << static_cast<char>(cell.character);
    if (drawing.stroke != U' ') {
      EXPECT_EQ(cell.foreground, 15);
      EXPECT_EQ(cell.background, 1);
    }
  }
}

// Strokes of two rows in one: they meet.
TEST(LineCell, StrokesPutTogetherMeet) {
  const auto merged = [](char32_t a, char32_t b) {
    return MergeCells({a, 15, 1}, {b, 15, 1}, kLineInk).character;
  };
  EXPECT_EQ(merged(U'-', U'|'), U'+');
  EXPECT_EQ(merged(U'/', U'\\'), U'X');
  EXPECT_EQ(merged(U'|', U'|'), U'|');
  EXPECT_EQ(merged(U' ', U'<'), U'<');
  EXPECT_EQ(merged(U'-', U'v'), U'v');  // an emitter's arrow stays
}

}  // namespace
}  // namespace kelvoran::platform::terminal_graphics
