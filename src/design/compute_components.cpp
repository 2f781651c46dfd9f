#include "design/compute_components.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "design/resistor_table.h"
#include "design/transistor_table.h"

namespace kelvoran {

namespace {

// The timing capacitor by the band of the pulse duration: the first band whose
// upper bound is at or above the pulse duration, so a duration on a bound
// belongs to the band below it.
struct CapacitorBand {
  float upperBoundSeconds;
  float capacitorFarads;
};

constexpr std::array<CapacitorBand, 9> kCapacitorBands{{
    {1e-7f, 1e-10f},
    {1e-5f, 1e-9f},  // two decades wide
    {1e-4f, 1e-8f},
    {1e-3f, 1e-7f},
    {1e-2f, 1e-6f},
    {0.1f, 1e-5f},
    {1.0f, 1e-4f},
    {10.0f, 1e-3f},
    {std::numeric_limits<float>::infinity(), 1e-2f},
}};

constexpr float kTimingConstant = 0.7f;

// The value file by the tolerance, compared for exact equality.
constexpr std::array<ToleranceSeries, 3> kSeries{{
    {1.0f, "C:\\KELVORAN\\1RESARY.DAT", "E96"},
    {5.0f, "C:\\KELVORAN\\5RESARY.DAT", "E24"},
    {10.0f, "C:\\KELVORAN\\10RESARY.DAT", "E12"},
}};

// Any other tolerance, 0 for an empty answer included, uses the 1 % file.
constexpr const ToleranceSeries& kOtherTolerances = kSeries[0];

float TimingCapacitorFor(float pulseSeconds) {
  const auto* band = std::ranges::find_if(
      kCapacitorBands, [&](float upperBound) { return upperBound >= pulseSeconds; },
      &CapacitorBand::upperBoundSeconds);
  return band != kCapacitorBands.end() ? band->capacitorFarads
                                       : kCapacitorBands.back().capacitorFarads;
}

}  // namespace

const ToleranceSeries& SeriesFor(float tolerancePercent) {
  const auto* series =
      std::ranges::find(kSeries, tolerancePercent, &ToleranceSeries::tolerancePercent);
  return series != kSeries.end() ? *series : kOtherTolerances;
}

SeriesValues ComputeComponents(console::Console& console, MonostableDesign& design) {
  if (StartOverRequested(design)) return {};

  console.ClearScreen();
  console.Locate(12, 32);
  console.PrintLine("COMPUTING VALUES");

  design.timingCapacitor = TimingCapacitorFor(design.pulseSeconds);
  design.supplyVolts = std::fabs(design.supplyVolts);
  ChooseTransistor(design);

  // The product of two singles is exact in double and stays unrounded; each
  // quotient is rounded to single as it is stored.
  const double timingProduct = static_cast<double>(design.timingCapacitor) * kTimingConstant;
  design.timingResistance = static_cast<float>(design.pulseSeconds / timingProduct);
  design.collectorResistance = static_cast<float>(static_cast<double>(design.supplyVolts) /
                                                  static_cast<double>(design.collectorCurrent));

  return RoundToStandardValues(console, design, SeriesFor(design.tolerancePercent).valueFile);
}

}  // namespace kelvoran
