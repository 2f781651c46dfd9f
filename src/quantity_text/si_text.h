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
  // The micro prefix: "µ", or "u" where only ASCII will do.
  std::string_view micro = "µ";
  // Past the largest prefix every whole digit is written ("7749 s") rather
  // than only the significant ones ("7750 s"), up to a million; from there
  // with a power of ten ("6.91e+31 A").
  bool wholeDigitsPastLargest = false;
  // Under a pico-unit the figure reads "0 V"; without it, the figure is
  // written in pico-units to its significant digits ("0 pA", "0.3 pA").
  bool zeroBelowPico = true;
};

// Three significant digits without trailing zeros: "15 kΩ", "2.5 W".
inline constexpr SiStyle kWithoutTrailingZeros{.trailingZeros = false};

// A quantity with the SI prefix that leaves one to three digits before the
// point: "1.10 ms", "12.0 V", "829 mV", "100 nF", "4.7 kΩ" (with the unit
// "Ω"). The figure is rounded to its significant digits first, halves away
// from zero, and the prefix chosen for what is left. Below a pico-unit it is
// "0 V".
std::string SiText(double value, std::string_view unit, SiStyle style = {});

// A time as SiText writes it, but never in kiloseconds: "1.10 ms", "105000 s".
std::string SecondsText(double seconds);

}  // namespace kelvoran
