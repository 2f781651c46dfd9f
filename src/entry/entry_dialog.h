#pragma once

#include "console/console.h"
#include "design_record/monostable_design.h"

namespace kelvoran {

// The text-mode form that asks for the design type, supply voltage, pulse
// duration and resistor tolerance, or a start over or quit.
void RunEntryDialog(console::Console& console, MonostableDesign& design);

}  // namespace kelvoran
