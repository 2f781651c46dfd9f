#include "output/schematic.h"

namespace kelvoran {

void DrawSchematic(console::Console& /*console*/, const MonostableDesign& design) {
  if (StartOverRequested(design)) return;
}

}  // namespace kelvoran
