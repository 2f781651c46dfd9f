#include "support/finished_design.h"

#include "console/console.h"
#include "support/memory_machine.h"

namespace kelvoran::testing {

DesignResult FinishedResult(std::string type, float supplyVolts, float pulseSeconds,
                            float tolerancePercent) {
  platform::MemoryMachine machine(KELVORAN_DRIVE_DIR);
  console::Console console(machine);
  MonostableDesign design;
  design.designType = std::move(type);
  design.supplyVolts = supplyVolts;
  design.pulseSeconds = pulseSeconds;
  design.tolerancePercent = tolerancePercent;
  return ComputeDesign(console, design);
}

MonostableDesign FinishedDesign(std::string type, float supplyVolts, float pulseSeconds,
                                float tolerancePercent) {
  return FinishedResult(std::move(type), supplyVolts, pulseSeconds, tolerancePercent).design;
}

}  // namespace kelvoran::testing
