/*
 * Builds sets of expected or actual pixels that tests can compare directly. Being sets, they
 * ignore drawing order and points produced twice.
 */
#include "support/screen_pixels.h"

#include <algorithm>
#include <cstdlib>

namespace kelvoran::testing {

PixelSet StrokePixels(PixelPoint from, PixelPoint to) {
  const int dx = to.x - from.x;
  const int dy = to.y - from.y;
  // From (2, 5) to (5, 2) there are 3 steps, giving (2, 5), (3, 4), (4, 3) and (5, 2). A single
  // point has 0 steps, hence the guards against dividing by zero.
  const int steps = std::max(std::abs(dx), std::abs(dy));
  PixelSet pixels;
  for (int t = 0; t <= steps; ++t) {
    pixels.insert(
        {from.x + (steps == 0 ? 0 : dx * t / steps), from.y + (steps == 0 ? 0 : dy * t / steps)});
  }
  return pixels;
}

PixelSet PixelsOfColour(const platform::ScreenMemory& screen, int colour, PixelPoint topLeft,
                        PixelPoint bottomRight) {
  PixelSet pixels;
  for (int y = topLeft.y; y <= bottomRight.y; ++y) {
    for (int x = topLeft.x; x <= bottomRight.x; ++x) {
      if (screen.pixel(x, y) == colour) pixels.insert({x, y});
    }
  }
  return pixels;
}

// Points on an axis or diagonal coincide: (3, 3) gives four pixels, not eight.
PixelSet EightWays(const PixelSet& octant) {
  PixelSet pixels;
  for (const auto [x, y] : octant) {
    for (const int sx : {1, -1}) {
      for (const int sy : {1, -1}) {
        pixels.insert({sx * x, sy * y});
        pixels.insert({sx * y, sy * x});
      }
    }
  }
  return pixels;
}

PixelSet Around(PixelPoint centre, const PixelSet& offsets) {
  PixelSet pixels;
  for (const PixelPoint& offset : offsets)
    pixels.insert({centre.x + offset.x, centre.y + offset.y});
  return pixels;
}

}  // namespace kelvoran::testing
