#pragma once

#include <set>

#include "console/canvas.h"
#include "platform/screen_memory.h"

namespace kelvoran::testing {

using console::PixelPoint;
using PixelSet = std::set<PixelPoint>;

// The pixels of a horizontal, vertical or 45-degree stroke, both ends included.
PixelSet StrokePixels(PixelPoint from, PixelPoint to);

// The pixels of the colour within the rectangle (corners included).
PixelSet PixelsOfColour(const platform::ScreenMemory& screen, int colour,
                        PixelPoint topLeft = {0, 0},
                        PixelPoint bottomRight = {platform::ScreenMemory::kWidth - 1,
                                                  platform::ScreenMemory::kHeight - 1});

// A figure symmetric in both axes and both diagonals, from the points of one
// octant: each (x, y) also stands for (+-x, +-y) and (+-y, +-x).
PixelSet EightWays(const PixelSet& octant);

// Points given relative to a centre, moved to the centre.
PixelSet Around(PixelPoint centre, const PixelSet& offsets);

}  // namespace kelvoran::testing
