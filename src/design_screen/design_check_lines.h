#pragma once

#include "console/console.h"
#include "design/design_result.h"

namespace kelvoran {

// Adds to the design screen, in the blue rows under the schematic, the pulse
// the parts will give (or why they give none) and every finding of the
// design check, most severe first.
// Leaves the colour and the cursor as it found them.
void ShowDesignCheck(console::Console& console, const DesignResult& result);

}  // namespace kelvoran
