/*
 * Draws the schematic first, since it sets the graphics mode and fills the black background the
 * panel's text is written on.
 */
#include "design_screen/design_screen.h"

#include "design_screen/results_panel.h"
#include "design_screen/schematic.h"

namespace kelvoran {

void DrawDesignScreen(console::Console& console, const MonostableDesign& design) {
  DrawSchematic(console, design);
  DrawResultsPanel(console, design);
}

}  // namespace kelvoran
