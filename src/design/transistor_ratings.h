#pragma once

#include <string_view>

namespace kelvoran {

// Absolute maximum voltages of a transistor the design can be built with, as
// magnitudes in volts (the usual datasheet figures).
struct TransistorRatings {
  std::string_view part;
  float collectorEmitterVolts;  // Vceo
  float collectorBaseVolts;     // Vcbo
  float emitterBaseVolts;       // Vebo
};

// The ratings of a part the transistor table chooses; nullptr for any other.
const TransistorRatings* RatingsOf(std::string_view part);

}  // namespace kelvoran
