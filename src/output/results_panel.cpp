#include "output/results_panel.h"

namespace kelvoran {

void ShowResults(console::Console& /*console*/, const MonostableDesign& design) {
  if (StartOverRequested(design)) return;
}

}  // namespace kelvoran
