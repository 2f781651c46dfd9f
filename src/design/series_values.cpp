#include "design/series_values.h"

namespace kelvoran {

float NearerValue(float lower, float upper, float target) {
  const auto distanceUp = static_cast<float>(static_cast<double>(upper) - target);
  const auto distanceDown = static_cast<float>(static_cast<double>(target) - lower);
  return distanceUp < distanceDown ? upper : lower;
}

float NearestValueIfSound(const SeriesValues& series, float target) {
  float lower = 0;
  for (const float upper : series.values) {
    if (upper > target) return lower == 0 ? 0 : NearerValue(lower, upper, target);
    lower = upper;
  }
  return series.cutShort ? 0 : lower;
}

}  // namespace kelvoran
