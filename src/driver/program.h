#pragma once

#include <functional>

#include "console/console.h"
#include "design/design_result.h"
#include "design_record/monostable_design.h"
#include "platform/machine.h"
#include "platform/program_error.h"

namespace kelvoran {

// Runs the program on a machine from the title screen to its end and tells
// how it ended: the exit code and, after a failure, the report's message line.
// What a frontend is told of the design screen: each design once its
// schematic is drawn, while the screen shows it and asks its question, and
// the moment the screen is left (another design, starting over, the end).
// The web page offers the design on screen to its simulator so.
struct DesignScreenWatch {
  std::function<void(const DesignResult&)> shown;
  std::function<void()> left;
};

platform::ProgramEnd RunProgram(platform::Machine& machine);
// The same, telling the watch of every design screen.
platform::ProgramEnd RunProgramWith(platform::Machine& machine, const DesignScreenWatch& watch);

// The stages of a design cycle after the entry dialog: the computation and
// its check, the schematic and the results panel with its question.
void RunDesignStages(console::Console& console, MonostableDesign& design,
                     const DesignScreenWatch& watch = {});

}  // namespace kelvoran
