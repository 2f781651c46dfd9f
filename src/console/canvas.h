#pragma once

#include <cstdint>
#include <string_view>

#include "platform/screen_memory.h"

namespace kelvoran::console {

struct PixelPoint {
  int x = 0;
  int y = 0;
  constexpr bool operator==(const PixelPoint&) const = default;
};

// The 640 x 480 drawing surface of graphics mode with its pen. The console
// owns it, resets it on the switch into graphics mode and hands it the
// foreground colour; every operation needs graphics mode (error 5 otherwise).
class Canvas {
 public:
  explicit Canvas(platform::ScreenMemory& screen) : screen_(screen) {}

  // The switch into graphics mode: pen to the middle, pen colour the foreground.
  void Reset(std::uint8_t foreground);
  void SetForeground(std::uint8_t colour) { foreground_ = colour; }

  void DrawBox(int x1, int y1, int x2, int y2);
  void FloodFill(int x, int y, int paint, int border);
  void PlotPoint(int x, int y);
  void DrawCircle(int x, int y, float radius);
  void TurtleDraw(std::string_view commands);

  PixelPoint penPosition() const { return penPosition_; }
  std::uint8_t penColor() const { return penColor_; }

 private:
  void RequireGraphicsMode() const;
  void Stroke(PixelPoint from, PixelPoint to, std::uint8_t colour);

  platform::ScreenMemory& screen_;
  std::uint8_t foreground_ = 15;
  PixelPoint penPosition_{320, 240};
  std::uint8_t penColor_ = 15;
};

}  // namespace kelvoran::console
