#pragma once

#include "console/console.h"
#include "design_record/monostable_design.h"
#include "platform/machine.h"
#include "platform/program_error.h"

namespace kelvoran {

// Runs the program on a machine from the title screen to its end and tells
// how it ended: the exit code and, after a failure, the report's message line.
platform::ProgramEnd RunProgram(platform::Machine& machine);

// The stages of a design cycle after the entry dialog: the computation and
// its check, the schematic and the results panel with its question.
void RunDesignStages(console::Console& console, MonostableDesign& design);

}  // namespace kelvoran
