#pragma once

#include "platform/screen_image.h"
#include "platform/screen_memory.h"
#include "platform/terminal/terminal_size.h"

namespace kelvoran::platform::terminal_graphics {

// The graphics screen as a still picture (ScreenImage) over exactly 80 x 30
// terminal cells of the given size (a cell dimension below 1 counts as 1):
// scaled by one factor both ways (ScaledPicture) and centred, the pixels
// around it black, the screen's own ground. Nearest neighbour: each pixel
// of the picture takes the screen pixel under its centre, so 8 x 16 cells
// give the screen 1:1 and no screen row or column is dropped when scaling up.
IndexedImage ScaleToCells(const ScreenMemory& screen, terminal::CellSize cell);

}  // namespace kelvoran::platform::terminal_graphics
