#pragma once

#include "console/console.h"
#include "design/design_result.h"

namespace kelvoran {

// The design screen of computed components as it stands waiting for the
// answer to whether to do another design: the schematic and its panel.
void DrawDesignScreen(console::Console& console, const DesignResult& result);

}  // namespace kelvoran
