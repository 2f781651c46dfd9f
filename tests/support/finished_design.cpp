/*
 * Fills a fresh record with the four inputs and lets ComputeComponents complete it in place, so no
 * dialog has to be scripted.
 */
#include "support/finished_design.h"

#include "console/console.h"
#include "design/compute_components.h"
#include "support/memory_machine.h"

namespace kelvoran::testing {

MonostableDesign FinishedDesign(std::string type, float supplyVolts, float pulseSeconds,
                                float tolerancePercent) {
  // No keys are queued, so a computation that waited for one would throw ScriptExhausted instead
  // of hanging.
  platform::MemoryMachine machine(KELVORAN_DRIVE_DIR);
  console::Console console(machine);
  MonostableDesign design;
  design.designType = std::move(type);
  design.supplyVolts = supplyVolts;
  design.pulseSeconds = pulseSeconds;
  design.tolerancePercent = tolerancePercent;
  ComputeComponents(console, design);
  return design;
}

}  // namespace kelvoran::testing
