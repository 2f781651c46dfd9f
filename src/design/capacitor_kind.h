#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace kelvoran {

// C1 as builders buy it, by its value: C0G ceramic for the smallest, film up
// to a microfarad, an aluminium electrolytic from ten. The circuit reverses
// C1 by about Q2's threshold at the end of every pulse, so the electrolytic
// is a bipolar (non-polar) one.
struct CapacitorKind {
  float fromFarads;
  std::string_view name;
  // How far it may lie from its value, in percent below and above.
  float lowPercent;
  float highPercent;
  // An electrolytic leaks: at worst leakagePerFaradVolt x C x V amperes, and
  // no less than leakageFloorAmperes (the datasheets' 0.03 CV uA or 3 uA).
  bool electrolytic;
  bool polarized;
  double leakagePerFaradVolt;
  double leakageFloorAmperes;
};

inline constexpr std::array<CapacitorKind, 3> kCapacitorKinds{{
    {0, "C0G ceramic", 10, 10, false, false, 0, 0},
    {1e-8f, "film", 10, 10, false, false, 0, 0},
    {1e-5f, "bipolar electrolytic", 20, 20, true, false, 0.03, 3e-6},
}};

// The band's line gives one figure for C1's tolerance.
static_assert(std::all_of(kCapacitorKinds.begin(), kCapacitorKinds.end(),
                          [](const CapacitorKind& kind) {
                            return kind.lowPercent == kind.highPercent;
                          }));

const CapacitorKind& CapacitorKindOf(double farads);

// The most a capacitor of the kind leaks at the given voltage, amperes; 0
// for a kind that does not leak.
double WorstLeakageAmperes(const CapacitorKind& kind, double farads, double volts);

}  // namespace kelvoran
