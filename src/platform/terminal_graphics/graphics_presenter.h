#pragma once

#include "platform/terminal/screen_presenter.h"

namespace kelvoran::platform::terminal_graphics {

// The presenters that show the graphics screen the way the terminal can: a
// picture where it shows pixels, and cells for where it has no room for the
// picture or no pixels at all.
terminal::GraphicsPresenters MakeGraphicsPresenters(const terminal::GraphicsOutput& output);

}  // namespace kelvoran::platform::terminal_graphics
