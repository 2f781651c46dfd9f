#pragma once

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/screen_memory.h"

namespace kelvoran::testing {

// A finished design screen drawn straight into screen memory, with the
// geometry of the real one: the blue frame, the black component panel with its
// divider, both transistors, the zigzag resistors, the rail, the capacitor,
// junction dots and terminals in white, the labels and the yellow panel texts
// as glyph cells. It stands in for the drawing stages so the encoders can be
// measured on a realistic picture.
class DesignLikeScreen {
 public:
  explicit DesignLikeScreen(platform::ScreenMemory& screen) : screen_(screen) {}

  void Draw() {
    screen_.SwitchMode(platform::ScreenMode::graphics);
    Box(1, 16, 638, 463);
    FillRect(2, 17, 637, 462, 1);
    Box(8, 25, 180, 180);
    FillRect(9, 26, 179, 179, 0);
    Turtle(60, 25, {"D155"});

    Circle(500, 210, 20);
    Turtle(490, 200, {"D20"});
    Turtle(490, 210, {"L89"});
    Turtle(401, 210, {"D50"});
    Circle(250, 210, 20);
    Turtle(260, 205, {"H15", "U50", "E5", "H10", "E10", "H10", "E10", "H10", "E5", "U30"});
    Turtle(260, 200, {"D20"});
    Turtle(490, 205, {"E15", "U50", "E5", "H10", "E10", "H10", "E10", "H10", "E5", "U30", "L260"});
    Turtle(245, 50, {"L20"});
    Turtle(505, 160, {"R50"});
    Turtle(505, 160, {"L80", "G50", "L20", "H5", "G10", "H10", "G10", "H10", "G10", "H5", "L35"});
    Turtle(400, 210, {"H50", "U20", "E5", "H10", "E10", "H10", "E10", "H10", "E5", "U29"});
    Turtle(350, 160, {"L50"});
    Turtle(300, 150, {"D20"});
    Turtle(295, 150, {"D20"});
    Turtle(295, 160, {"L51"});
    Turtle(490, 215, {"F15", "D40"});
    Turtle(495, 270, {"R20"});
    Turtle(498, 275, {"R14"});
    Turtle(501, 280, {"R8"});
    Turtle(505, 230, {"U5"});
    for (auto [x, y] : {std::pair{504, 228}, {504, 227}, {503, 229}, {502, 229}}) Plot(x, y);
    Turtle(260, 215, {"G15", "D40"});
    Turtle(245, 230, {"U5"});
    for (auto [x, y] : {std::pair{246, 228}, {246, 227}, {248, 229}}) Plot(x, y);
    Turtle(235, 270, {"R20"});
    Turtle(238, 275, {"R14"});
    Turtle(241, 280, {"R8"});
    for (auto [x, y, r] : {std::tuple{245, 50, 2}, {350, 50, 2}, {223, 50, 3}, {350, 160, 2},
                           {245, 160, 2}, {505, 160, 2}, {558, 160, 3}, {401, 210, 2},
                           {401, 262, 3}}) {
      Circle(x, y, r);
    }

    constexpr std::uint8_t kWhite = 15;
    Text(18, 48, "Trigger", kWhite);
    Text(4, 24, "+Vcc", kWhite);
    Text(7, 66, "R3", kWhite);
    Text(15, 66, "Q2", kWhite);
    Text(15, 28, "Q1", kWhite);
    Text(9, 38, "C1", kWhite);
    Text(11, 72, "Out", kWhite);
    Text(7, 46, "R2", kWhite);
    Text(7, 28, "R1", kWhite);
    Text(15, 41, "R4", kWhite);

    constexpr std::uint8_t kYellow = 14;
    Text(1, 1,
         "                   ZEFT - TRANSISTOR MONOSTABLE MULTIVIBRATOR                   ",
         kYellow);
    Text(3, 3, "Q1      2N5089", kYellow);
    Text(4, 3, "Q2      2N5089", kYellow);
    Text(5, 3, "R1      12 K\xEA", kYellow);
    Text(6, 3, "R2      15 K\xEA", kYellow);
    Text(7, 3, "R3      12 K\xEA", kYellow);
    Text(8, 3, "R4      12 K\xEA", kYellow);
    Text(9, 3, "C1      .1 uf", kYellow);
    Text(10, 3, "Vcc     12 Volts", kYellow);
    Text(11, 3, "Time    .001 Sec", kYellow);
    Text(24, 5, "Trigger pulse should be no longer then 10% of the output pulse duration.",
         kYellow);
    Text(28, 25, "Do you wish to do another Y/N ", kYellow);
  }

  // A straight 1-pixel stroke, endpoints included.
  void Line(int x1, int y1, int x2, int y2, std::uint8_t colour = 15) {
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    for (int error = dx + dy;;) {
      screen_.SetPixel(x1, y1, colour);
      if (x1 == x2 && y1 == y2) return;
      const int twice = 2 * error;
      if (twice >= dy) error += dy, x1 += sx;
      if (twice <= dx) error += dx, y1 += sy;
    }
  }

  // Row and column counted from 1, as the screens place their texts.
  void Text(int row, int column, std::string_view text, std::uint8_t colour) {
    for (const char code : text)
      screen_.WriteGlyphCell(row - 1, column++ - 1, static_cast<std::uint8_t>(code), colour);
  }

 private:
  void Plot(int x, int y) { screen_.SetPixel(x, y, 15); }

  void Box(int x1, int y1, int x2, int y2) {
    Line(x1, y1, x2, y1);
    Line(x2, y1, x2, y2);
    Line(x2, y2, x1, y2);
    Line(x1, y2, x1, y1);
  }

  void FillRect(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) screen_.SetPixel(x, y, colour);
  }

  void Circle(int cx, int cy, int radius) {
    for (int x = radius, y = 0, error = 1 - radius; x >= y; ++y) {
      for (auto [px, py] : {std::pair{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x},
                            {y, -x}, {x, -y}}) {
        Plot(cx + px, cy + py);
      }
      if (error < 0) {
        error += 2 * y + 3;
      } else {
        error += 2 * (y - x) + 5;
        --x;
      }
    }
  }

  // Pen moves: U D L R up, down, left, right; E F G H the diagonals up-right,
  // down-right, down-left, up-left; each followed by its length.
  void Turtle(int x, int y, std::initializer_list<std::string_view> moves) {
    for (const std::string_view move : moves) {
      const int length = std::atoi(std::string(move.substr(1)).c_str());
      int dx = 0, dy = 0;
      switch (move[0]) {
        case 'U': dy = -1; break;
        case 'D': dy = 1; break;
        case 'L': dx = -1; break;
        case 'R': dx = 1; break;
        case 'E': dx = 1, dy = -1; break;
        case 'F': dx = 1, dy = 1; break;
        case 'G': dx = -1, dy = 1; break;
        case 'H': dx = -1, dy = -1; break;
      }
      Line(x, y, x + dx * length, y + dy * length);
      x += dx * length;
      y += dy * length;
    }
  }

  platform::ScreenMemory& screen_;
};

}  // namespace kelvoran::testing
