#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/screen_memory.h"

namespace kelvoran::console {

struct PixelPoint {
  int x = 0;
  int y = 0;
  constexpr auto operator<=>(const PixelPoint&) const = default;
};

// The 640 x 480 drawing surface of graphics mode with its pen. The console
// owns it, resets it on the switch into graphics mode and hands it the
// foreground colour; every operation needs graphics mode (error 5 otherwise).
//
// Coordinates are signed 16-bit values: an argument or a turtle move that
// leaves that range raises error 6. Within it, anything off the screen is
// clipped, never a fault.
class Canvas {
 public:
  // Runs painted but not yet searched from (384 KiB of them). Boxes,
  // circles and strokes need a handful; random speckle all over the screen
  // needs up to about 14000; only a lattice of tiny pockets over most of the
  // screen runs out (error 7).
  static constexpr std::size_t kPendingRunLimit = 32768;

  explicit Canvas(platform::ScreenMemory& screen) : screen_(screen) {}

  // The switch into graphics mode: pen to the middle, pen colour the foreground.
  void Reset(std::uint8_t foreground);
  void SetForeground(std::uint8_t colour) { foreground_ = colour; }

  void DrawBox(int x1, int y1, int x2, int y2);
  void FloodFill(int x, int y, int paint, int border);
  void PlotPoint(int x, int y);
  void DrawCircle(int x, int y, float radius);
  void TurtleDraw(std::string_view commands);
  // Tells frontends that show cells instead of pixels that the arrowhead
  // whose point is at (x, y), in the foreground colour, points this way.
  // Nothing is drawn.
  void MarkArrowhead(int x, int y, platform::ArrowDirection direction);

  PixelPoint penPosition() const { return penPosition_; }
  std::uint8_t penColor() const { return penColor_; }

 private:
  // A maximal row segment of pixels without the border colour, painted and
  // waiting to have the rows above and below searched. `parentY` is the row
  // of the run it was found from, whose x range `parentLeft`..`parentRight`
  // need not be searched again.
  struct Run {
    std::int16_t y;
    std::int16_t left;
    std::int16_t right;
    std::int16_t parentY;
    std::int16_t parentLeft;
    std::int16_t parentRight;
  };

  void RequireGraphicsMode() const;
  // Strokes are horizontal, vertical or 45 degrees; both ends are drawn.
  void Stroke(PixelPoint from, PixelPoint to, std::uint8_t colour);
  void SearchRow(const Run& from, int y, int left, int right, std::uint8_t paint,
                 std::uint8_t border);
  void PaintRun(int y, int left, int right, std::uint8_t paint);

  platform::ScreenMemory& screen_;
  std::vector<Run> pendingRuns_;
  std::uint8_t foreground_ = 15;
  PixelPoint penPosition_{320, 240};
  std::uint8_t penColor_ = 15;
};

}  // namespace kelvoran::console
