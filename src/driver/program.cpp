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

namespace {

// Tells the watch that the design screen is left, however it is: the
// answer, or the end of the program thrown through it.
class LeavingScreen {
 public:
  explicit LeavingScreen(const DesignScreenWatch& watch) : watch_(watch) {}
  LeavingScreen(const LeavingScreen&) = delete;
  LeavingScreen& operator=(const LeavingScreen&) = delete;
  ~LeavingScreen() {
    if (watch_.left) watch_.left();
  }

 private:
  const DesignScreenWatch& watch_;
};

}  // namespace

void RunDesignStages(console::Console& console, MonostableDesign& design,
                     const DesignScreenWatch& watch) {
  const DesignResult result = ComputeDesign(console, design);
  DrawSchematic(console, design);
  // A design that starts over shows no screen: the stages do nothing then.
  if (StartOverRequested(design)) return;
  if (watch.shown) watch.shown(result);
  const LeavingScreen leaving(watch);
  ShowResults(console, result);
}

namespace {

[[noreturn]] void RunDesignCycle(console::Console& console, MonostableDesign& design,
                                 const DesignScreenWatch& watch) {
  for (;;) {
    ResetDesign(design);
    RunEntryDialog(console, design);
    RunDesignStages(console, design, watch);
  }
}

}  // namespace

platform::ProgramEnd RunProgram(platform::Machine& machine) {
  return RunProgramWith(machine, {});
}

platform::ProgramEnd RunProgramWith(platform::Machine& machine, const DesignScreenWatch& watch) {
  console::Console console(machine);
  MonostableDesign design;
  // The cycle returns only by ending the program.
  return *console::RunToEnd(console, [&] {
    ShowTitleScreen(console);
    RunDesignCycle(console, design, watch);
  });
}

}  // namespace kelvoran
