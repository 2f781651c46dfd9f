#pragma once

#include <string>

#include "design/design_result.h"
#include "design_record/monostable_design.h"

namespace kelvoran::testing {

// A design as the program finishes it: the dialog's four answers, then the
// component computation and the design check with the build's value files
// on an in-memory machine.
DesignResult FinishedResult(std::string type, float supplyVolts, float pulseSeconds,
                            float tolerancePercent);

// The record of that design.
MonostableDesign FinishedDesign(std::string type, float supplyVolts, float pulseSeconds,
                                float tolerancePercent);

}  // namespace kelvoran::testing
