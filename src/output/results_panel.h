#pragma once

#include "console/console.h"
#include "driver/monostable_design.h"

namespace kelvoran {

// Lists the components in the schematic's panel and asks for another design.
void ShowResults(console::Console& console, const MonostableDesign& design);

// Prints a resistance scaled to ohms, K or M, followed by the ohm sign and
// the end of the line.
void PrintResistance(console::Console& console, float ohms);

}  // namespace kelvoran
