#pragma once

#include <memory>

#include "platform/terminal/screen_presenter.h"

namespace kelvoran::platform::terminal_graphics {

// The presenter that shows the graphics screen the way the terminal can.
std::unique_ptr<terminal::ScreenPresenter> MakeGraphicsPresenter(
    const terminal::GraphicsOutput& output);

}  // namespace kelvoran::platform::terminal_graphics
