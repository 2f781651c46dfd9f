#include "cli/design_run.h"

#include "console/console.h"
#include "console/run_to_end.h"
#include "design/compute_components.h"
#include "design/design_check.h"
#include "design_screen/design_screen.h"

namespace kelvoran::cli {

DesignOutcome RunDesign(const DesignRequest& request, HeadlessMachine& machine, bool drawScreen) {
  DesignOutcome outcome;
  MonostableDesign& design = outcome.design;
  ResetDesign(design);
  design.designType = request.designType;
  design.supplyVolts = request.supplyVolts;
  design.pulseSeconds = request.pulseSeconds;
  // The empty answer leaves 0, which the computation reads as the 1 % series.
  design.tolerancePercent = request.tolerancePercent.value_or(0.0f);

  console::Console console(machine);
  outcome.failure = console::RunToEnd(console, [&] {
    ComputeComponents(console, design);
    // The screen runs the design check; without it the check runs here, so
    // a figure it cannot hold ends the design with the failure report too.
    if (drawScreen) {
      DrawDesignScreen(console, design);
    } else {
      static_cast<void>(CheckDesign(design));
    }
  });
  return outcome;
}

}  // namespace kelvoran::cli
