#include "cli/design_run.h"

#include "console/console.h"
#include "console/run_to_end.h"
#include "design/design_result.h"
#include "design_screen/design_screen.h"

namespace kelvoran::cli {

DesignOutcome RunDesign(const DesignRequest& request, HeadlessMachine& machine, bool drawScreen) {
  DesignOutcome outcome;
  MonostableDesign design;
  ResetDesign(design);
  design.designType = request.designType;
  design.supplyVolts = request.supplyVolts;
  design.pulseSeconds = request.pulseSeconds;
  // The empty answer leaves 0, which the computation reads as the 1 % series.
  design.tolerancePercent = request.tolerancePercent.value_or(0.0f);

  console::Console console(machine);
  outcome.failure = console::RunToEnd(console, [&] {
    outcome.result = ComputeDesign(console, design);
    if (drawScreen) DrawDesignScreen(console, outcome.result);
  });
  return outcome;
}

}  // namespace kelvoran::cli
