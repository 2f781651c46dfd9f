#pragma once

#include "console/console.h"
#include "design/design_check.h"
#include "design_record/monostable_design.h"

namespace kelvoran {

// One design as every output reads it: the record as the computation left
// it, with its standard values, and the design check of that circuit. It is
// made once per design; nothing writes back into the record.
struct DesignResult {
  MonostableDesign design;
  DesignCheck check;
};

// Computes the components into the record (ComputeComponents), then checks
// the design they give with the series' values the value file held. Where
// the design starts over the result holds the record as it stands and no
// check: every later stage does nothing then.
DesignResult ComputeDesign(console::Console& console, MonostableDesign& design);

}  // namespace kelvoran
