#pragma once

#include <string>
#include <string_view>

namespace kelvoran {

struct SiStyle {
  int significant = 3;
  // "15.0 kΩ" with them, "15 kΩ" without.
  bool trailingZeros = true;
  // The largest prefix's power of ten: 0 keeps long times in seconds.
  int largestExponent = 12;
};

// A quantity with the SI prefix that leaves one to three digits before the
// point: "1.10 ms", "12.0 V", "829 mV", "100 nF", "4.7 kΩ" (with the unit
// "Ω"). Below a pico-unit it is "0 V".
std::string SiText(double value, std::string_view unit, SiStyle style = {});

// A time as SiText writes it, but never in kiloseconds: "1.10 ms", "105000 s".
std::string SecondsText(double seconds);

// A resistor's power rating as catalogues write it: "1/4 W", "1/2 W", "2 W".
std::string WattsRatingText(double watts);

}  // namespace kelvoran
