#include "design/capacitor_kind.h"

#include <algorithm>

namespace kelvoran {

const CapacitorKind& CapacitorKindOf(double farads) {
  // The last kind that starts at or below the capacitor.
  const CapacitorKind* found = &kCapacitorKinds.front();
  for (const CapacitorKind& kind : kCapacitorKinds) {
    if (farads >= kind.fromFarads) found = &kind;
  }
  return *found;
}

double WorstLeakageAmperes(const CapacitorKind& kind, double farads, double volts) {
  if (!kind.electrolytic) return 0;
  return std::max(kind.leakagePerFaradVolt * farads * volts, kind.leakageFloorAmperes);
}

}  // namespace kelvoran
