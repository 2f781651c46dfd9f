#include "output/design_screen.h"

#include "output/results_panel.h"
#include "output/schematic.h"

namespace kelvoran {

void DrawDesignScreen(console::Console& console, const MonostableDesign& design) {
  DrawSchematic(console, design);
  DrawResultsPanel(console, design);
}

}  // namespace kelvoran
