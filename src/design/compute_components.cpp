#include "design/compute_components.h"

namespace kelvoran {

void ComputeComponents(console::Console& /*console*/, MonostableDesign& design) {
  if (StartOverRequested(design)) return;
}

}  // namespace kelvoran
