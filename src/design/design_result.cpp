#include "design/design_result.h"

#include "design/compute_components.h"

namespace kelvoran {

DesignResult ComputeDesign(console::Console& console, MonostableDesign& design) {
  const SeriesValues series = ComputeComponents(console, design);
  if (StartOverRequested(design)) return {design, {}};
  return {design, CheckDesign(design, series)};
}

}  // namespace kelvoran
