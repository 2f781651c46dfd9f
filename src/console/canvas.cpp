/*
 * Implements the drawing commands on the screen memory: boxes, points, circles, turtle strings,
 * arrow marks and flood fill. The public drawing commands first require graphics mode and
 * coordinates in the signed 16-bit range, raising a program error before they touch a pixel. Apart
 * from the arrow marks, they also leave a pen position and colour behind, from which the next
 * TurtleDraw goes on. The flood fill works on horizontal runs kept in pendingRuns_ instead of
 * recursing.
 */
#include "console/canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "console/turtle_string.h"
#include "platform/program_error.h"

namespace kelvoran::console {

namespace {

using platform::ErrorNumber;
using platform::RaiseError;
using platform::ScreenMemory;

constexpr int kLastX = ScreenMemory::kWidth - 1;
constexpr int kLastY = ScreenMemory::kHeight - 1;
constexpr int kLargestRadius = 32767;

constexpr int Sign(int value) {
  return (value > 0) - (value < 0);
}

// Coordinates off the screen are accepted; only those beyond -32768 to 32767 raise an overflow.
void RequireCoordinate(int value) {
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    RaiseError(ErrorNumber::kOverflow);
  }
}

void RequirePoint(int x, int y) {
  RequireCoordinate(x);
  RequireCoordinate(y);
}

std::uint8_t RequireColour(int colour) {
  if (colour < 0 || colour > 15) RaiseError(ErrorNumber::kIllegalFunctionCall);
  return static_cast<std::uint8_t>(colour);
}

// Narrows the steps first..last of a walk start + step * t to those that
// stay within 0..size-1 on one axis.
void ClipAxis(int start, int step, int size, int& first, int& last) {
  // A step of zero never leaves its coordinate, so the walk is either wholly inside or emptied by
  // setting last below first. With start -5, step 1 and size 640, the steps left are 5 to 644.
  // Since first only grows and last only shrinks for a moving axis, both axes can be clipped one
  // after the other.
  if (step == 0) {
    if (start < 0 || start >= size) last = first - 1;
  } else if (step > 0) {
    first = std::max(first, -start);
    last = std::min(last, size - 1 - start);
  } else {
    first = std::max(first, start - (size - 1));
    last = std::min(last, start);
  }
}

}  // namespace

// The foreground colours boxes, points, circles and arrow marks, while penColor_ is the colour
// turtle strokes use. They can differ, as FloodFill leaves its paint colour in the pen.
void Canvas::Reset(std::uint8_t foreground) {
  foreground_ = foreground;
  penPosition_ = {320, 240};
  penColor_ = foreground;
}

void Canvas::RequireGraphicsMode() const {
  if (screen_.mode() != platform::ScreenMode::kGraphics)
    RaiseError(ErrorNumber::kIllegalFunctionCall);
}

// Steps both axes together, which is exact for the only strokes the canvas
// makes: horizontal, vertical and 45-degree ones (boxes and the eight turtle
// directions).
void Canvas::Stroke(PixelPoint from, PixelPoint to, std::uint8_t colour) {
  const int stepX = Sign(to.x - from.x);
  const int stepY = Sign(to.y - from.y);
  // Clipping happens on the step numbers, before the loop, so a stroke reaching far off the screen
  // costs only its visible pixels. Equal end points leave the single step 0, which draws one
  // pixel.
  int first = 0;
  int last = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
  ClipAxis(from.x, stepX, ScreenMemory::kWidth, first, last);
  ClipAxis(from.y, stepY, ScreenMemory::kHeight, first, last);
  for (int t = first; t <= last; ++t) {
    screen_.SetPixel(from.x + t * stepX, from.y + t * stepY, colour);
  }
}

// The corners may come in any order, since Stroke takes its direction from the signs. The pen ends
// on the second corner given.
void Canvas::DrawBox(int x1, int y1, int x2, int y2) {
  RequireGraphicsMode();
  RequirePoint(x1, y1);
  RequirePoint(x2, y2);
  Stroke({x1, y2}, {x2, y2}, foreground_);
  Stroke({x1, y1}, {x2, y1}, foreground_);
  Stroke({x2, y1}, {x2, y2}, foreground_);
  Stroke({x1, y1}, {x1, y2}, foreground_);
  penPosition_ = {x2, y2};
  penColor_ = foreground_;
}

void Canvas::PlotPoint(int x, int y) {
  RequireGraphicsMode();
  RequirePoint(x, y);
  screen_.SetPixel(x, y, foreground_);
  penPosition_ = {x, y};
  penColor_ = foreground_;
}

void Canvas::MarkArrowhead(int x, int y, platform::ArrowDirection direction) {
  RequireGraphicsMode();
  RequirePoint(x, y);
  // Must come before the division, which rounds towards zero and would put a point just left of or
  // above the screen into the first cell.
  if (!platform::ScreenMemory::OnScreen(x, y)) return;
  screen_.MarkArrow(y / platform::ScreenMemory::kCellHeight, x / platform::ScreenMemory::kCellWidth,
                    {direction, foreground_});
}

void Canvas::DrawCircle(int x, int y, float radius) {
  RequireGraphicsMode();
  RequirePoint(x, y);
  // Written as a negation so that a NaN, for which every comparison is false, is refused too.
  if (!(radius >= 0)) RaiseError(ErrorNumber::kIllegalFunctionCall);
  const float rounded = std::nearbyint(radius);
  // Tested while still a float, because converting a number that is too large, or infinity, to int
  // is undefined.
  if (rounded > static_cast<float>(kLargestRadius)) RaiseError(ErrorNumber::kOverflow);

  const int r = static_cast<int>(rounded);
  int dx = 0;
  int dy = r;
  // Midpoint circle: err tells whether the next point would lie outside the circle, in which case
  // dy shrinks by one. Each pass plots the eight mirror images of one point in an octant. A radius
  // of 3 gives (0, 3), (1, 3) and (2, 2).
  int err = 1 - r;
  for (;;) {
    for (const auto [ox, oy] : {PixelPoint{dx, dy}, PixelPoint{dy, dx}}) {
      screen_.SetPixel(x + ox, y + oy, foreground_);
      screen_.SetPixel(x - ox, y + oy, foreground_);
      screen_.SetPixel(x + ox, y - oy, foreground_);
      screen_.SetPixel(x - ox, y - oy, foreground_);
    }
    // Leaving only after plotting lets a radius of 0 still draw its centre. The err update below
    // needs dy from before the decrement.
    if (dx >= dy) break;
    if (err >= 0) {
      err += 2 - 2 * dy;
      --dy;
    }
    err += 2 * dx + 3;
    ++dx;
  }
  penPosition_ = {x, y};
  penColor_ = foreground_;
}

void Canvas::TurtleDraw(std::string_view commands) {
  RequireGraphicsMode();
  TurtleReader reader(commands);
  // Each move starts where the last one ended. A move that leaves the coordinate range raises its
  // error before it is drawn, while the moves before it stay on the screen.
  while (const auto move = reader.Next()) {
    const PixelPoint to{penPosition_.x + move->count * move->dx,
                        penPosition_.y + move->count * move->dy};
    RequirePoint(to.x, to.y);
    Stroke(penPosition_, to, penColor_);
    penPosition_ = to;
  }
}

void Canvas::PaintRun(int y, int left, int right, std::uint8_t paint) {
  for (int x = left; x <= right; ++x) screen_.SetPixel(x, y, paint);
}

// Finds every run of row y that reaches into left..right. Runs that already
// have the paint colour throughout are left alone and not searched from;
// this is also what ends the fill, since every painted run is such a run.
void Canvas::SearchRow(const Run& from, int y, int left, int right, std::uint8_t paint,
                       std::uint8_t border) {
  int x = left;
  while (x <= right) {
    // The border is tested before the paint, so a border pixel stops the search even when both
    // colours are the same.
    if (screen_.pixel(x, y) == border) {
      ++x;
      continue;
    }
    bool allPaint = screen_.pixel(x, y) == paint;
    // The run is followed to the border or the screen's edge on both sides, so it may reach well
    // outside left..right.
    int runLeft = x;
    while (runLeft > 0 && screen_.pixel(runLeft - 1, y) != border) {
      --runLeft;
      allPaint = allPaint && screen_.pixel(runLeft, y) == paint;
    }
    int runRight = x;
    while (runRight < kLastX && screen_.pixel(runRight + 1, y) != border) {
      ++runRight;
      allPaint = allPaint && screen_.pixel(runRight, y) == paint;
    }
    if (!allPaint) {
      if (pendingRuns_.size() >= kPendingRunLimit) RaiseError(ErrorNumber::kOutOfMemory);
      // Painted before it is queued, so a later search that meets this run finds it all paint and
      // does not queue it twice.
      PaintRun(y, runLeft, runRight, paint);
      pendingRuns_.push_back({static_cast<std::int16_t>(y), static_cast<std::int16_t>(runLeft),
                              static_cast<std::int16_t>(runRight), from.y, from.left, from.right});
    }
    // The pixel after the run is a border or off the screen, so the search can skip it: a run
    // ending at 12 resumes at 14.
    x = runRight + 2;
  }
}

void Canvas::FloodFill(int x, int y, int paint, int border) {
  RequireGraphicsMode();
  RequirePoint(x, y);
  const std::uint8_t paintColour = RequireColour(paint);
  const std::uint8_t borderColour = RequireColour(border);
  // The pen moves even when the seed is off the screen or on the border and nothing gets filled.
  penPosition_ = {x, y};
  penColor_ = paintColour;
  if (!ScreenMemory::OnScreen(x, y) || screen_.pixel(x, y) == borderColour) return;

  int left = x;
  while (left > 0 && screen_.pixel(left - 1, y) != borderColour) --left;
  int right = x;
  while (right < kLastX && screen_.pixel(right + 1, y) != borderColour) ++right;
  // The seed's run is painted and queued even if it already has the paint colour, unlike the runs
  // in SearchRow, so a fill can spread from a spot painted before.
  PaintRun(y, left, right, paintColour);

  // The seed's run has no parent, so both rows beside it are searched whole.
  pendingRuns_.clear();
  // A parent row of -1 matches no row on the screen, which makes the loop search both neighbours
  // in full. The clear above also drops runs left by a fill that ended in an error.
  pendingRuns_.push_back({static_cast<std::int16_t>(y), static_cast<std::int16_t>(left),
                          static_cast<std::int16_t>(right), -1, 0, -1});
  while (!pendingRuns_.empty()) {
    const Run run = pendingRuns_.back();
    pendingRuns_.pop_back();
    for (const int rowY : {run.y - 1, run.y + 1}) {
      if (rowY < 0 || rowY > kLastY) continue;
      // Only the parent's row can be shortened: if the parent spans 10 to 20 and this run 5 to 25,
      // just 5 to 9 and 21 to 25 are searched there. A run no wider than its parent searches
      // nothing on that side.
      if (rowY != run.parentY) {
        SearchRow(run, rowY, run.left, run.right, paintColour, borderColour);
        continue;
      }
      // Under the parent lies only the parent run itself, painted already;
      // where this run reaches beyond it, other runs may wait.
      if (run.left < run.parentLeft) {
        SearchRow(run, rowY, run.left, run.parentLeft - 1, paintColour, borderColour);
      }
      if (run.right > run.parentRight) {
        SearchRow(run, rowY, run.parentRight + 1, run.right, paintColour, borderColour);
      }
    }
  }
}

}  // namespace kelvoran::console
