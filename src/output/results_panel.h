#pragma once

#include "console/console.h"
#include "driver/monostable_design.h"

namespace kelvoran {

// Lists the components in the schematic's panel and asks for another design.
void ShowResults(console::Console& console, const MonostableDesign& design);

}  // namespace kelvoran
