#pragma once

#include "console/console.h"
#include "shared/monostable_design.h"

namespace kelvoran {

// Chooses the timing capacitor and transistor, computes both resistances and
// rounds them to standard values from the value file of the tolerance series.
void ComputeComponents(console::Console& console, MonostableDesign& design);

}  // namespace kelvoran
