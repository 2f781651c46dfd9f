#include "cli/design_run.h"

#include "console/console.h"
#include "design/compute_components.h"
#include "driver/program.h"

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
  try {
    try {
      if (drawScreen) {
        RunDesignStages(console, design);
      } else {
        ComputeComponents(console, design);
      }
    } catch (const platform::ProgramError& error) {
      console.FailureReport(error);
    }
  } catch (platform::ProgramEnd& end) {
    outcome.failure = std::move(end);
  } catch (const KeyAwaited&) {
    // The design screen is finished and asks for another design.
  }
  return outcome;
}

}  // namespace kelvoran::cli
