#include "design_screen/design_screen.h"

#include "design_screen/results_panel.h"
#include "design_screen/schematic.h"

namespace kelvoran {

void DrawDesignScreen(console::Console& console, const DesignResult& result) {
  DrawSchematic(console, result.design);
  DrawResultsPanel(console, result);
}

}  // namespace kelvoran
