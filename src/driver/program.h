#pragma once

#include "platform/machine.h"
#include "platform/program_error.h"

namespace kelvoran {

// Runs the program on a machine from the title screen to its end and tells
// how it ended: the exit code and, after a failure, the report's message line.
platform::ProgramEnd RunProgram(platform::Machine& machine);

}  // namespace kelvoran
