#pragma once

#include "console/console.h"
#include "design_record/monostable_design.h"

namespace kelvoran {

// Switches to the graphics screen and draws the framed schematic.
void DrawSchematic(console::Console& console, const MonostableDesign& design);

}  // namespace kelvoran
