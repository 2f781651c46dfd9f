#include "driver/program.h"

#include "console/console.h"
#include "console/run_to_end.h"
#include "design/design_result.h"
#include "design_record/monostable_design.h"
#include "design_screen/results_panel.h"
#include "design_screen/schematic.h"
#include "entry/entry_dialog.h"
#include "title/title_screen.h"

namespace kelvoran {

void RunDesignStages(console::Console& console, MonostableDesign& design) {
  const DesignResult result = ComputeDesign(console, design);
  DrawSchematic(console, design);
  ShowResults(console, result);
}

namespace {

[[noreturn]] void RunDesignCycle(console::Console& console, MonostableDesign& design) {
  for (;;) {
    ResetDesign(design);
    RunEntryDialog(console, design);
    RunDesignStages(console, design);
  }
}

}  // namespace

platform::ProgramEnd RunProgram(platform::Machine& machine) {
  console::Console console(machine);
  MonostableDesign design;
  // The cycle returns only by ending the program.
  return *console::RunToEnd(console, [&] {
    ShowTitleScreen(console);
    RunDesignCycle(console, design);
  });
}

}  // namespace kelvoran
