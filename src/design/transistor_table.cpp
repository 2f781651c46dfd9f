#include "design/transistor_table.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace kelvoran {

namespace {

// The transistors for each band of the supply magnitude, lowest band first.
constexpr std::array<TransistorSpec, 3> kNpnTransistors{{
    {"2N918", 0.003f},
    {"2N5089", 0.001f},
    {"2N3904", 0.001f},
}};
constexpr std::array<TransistorSpec, 3> kPnpTransistors{{
    {"MPSA56", 0.01f},
    {"2N5087", 0.001f},
    {"2N3906", 0.001f},
}};

// Upper bounds (volts) of every band but the last; a supply exactly on a bound
// belongs to the band below it.
constexpr std::array<float, 2> kBandUpperVolts{3.0f, 15.0f};

std::size_t BandOf(float supplyMagnitude) {
  const auto* bound =
      std::lower_bound(kBandUpperVolts.begin(), kBandUpperVolts.end(), supplyMagnitude);
  return static_cast<std::size_t>(bound - kBandUpperVolts.begin());
}

}  // namespace

void ChooseTransistor(MonostableDesign& design) {
  if (StartOverRequested(design)) return;
  const std::size_t band = BandOf(design.supplyVolts);
  const bool pnp = design.designType == "P";
  const TransistorSpec& chosen = pnp ? kPnpTransistors[band] : kNpnTransistors[band];
  design.transistorPart = chosen.part;
  design.collectorCurrent = chosen.collectorCurrent;
  if (pnp) design.isPnp = 1;
}

}  // namespace kelvoran
