#pragma once

#include <functional>

#include "platform/machine.h"
#include "platform/program_error.h"
#include "platform/terminal/screen_presenter.h"

namespace kelvoran::platform::terminal {

// Runs the program on the emulated PC in the terminal it was started from,
// gives the terminal back, repeats a failure report's line on standard error
// and returns the exit code. Without a terminal it says so and returns 2.
// The graphics screen is shown by the presenter the maker makes.
int RunInTerminal(const std::function<ProgramEnd(Machine&)>& program,
                  const GraphicsPresenterMaker& makeGraphicsPresenter);

}  // namespace kelvoran::platform::terminal
