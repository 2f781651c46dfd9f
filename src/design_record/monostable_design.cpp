/*
 * Puts every field of a design back to its default, which also drops a pending start over.
 */
#include "design_record/monostable_design.h"

namespace kelvoran {

void ResetDesign(MonostableDesign& design) {
  design = MonostableDesign{};
}

}  // namespace kelvoran
