#pragma once

#include "console/console.h"

namespace kelvoran {

// Draws the title screen and returns when the user presses Enter.
void ShowTitleScreen(console::Console& console);

}  // namespace kelvoran
