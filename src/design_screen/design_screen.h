#pragma once

#include "console/console.h"
#include "design_record/monostable_design.h"

namespace kelvoran {

// The design screen of computed components as it stands waiting for the
// answer to whether to do another design: the schematic and its panel.
void DrawDesignScreen(console::Console& console, const MonostableDesign& design);

}  // namespace kelvoran
