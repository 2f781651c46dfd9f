#include "quantity_text/si_text.h"

#include <gtest/gtest.h>

namespace kelvoran {
namespace {

struct Shown {
  double value;
  const char* unit;
  SiStyle style;
  const char* text;
};

constexpr SiStyle kLines{.significant = 3,
                         .trailingZeros = false,
                         .largestExponent = 0,
                         .micro = "u",
                         .wholeDigitsPastLargest = true,
                         .zeroBelowPico = false};

TEST(SiText, PicksThePrefixAfterRounding) {
  const Shown cases[] = {
      {0.0011043, "s", {}, "1.10 ms"},
      {12, "V", {}, "12.0 V"},
      {0.8294, "V", {}, "829 mV"},
      {0.99996, "V", {}, "1.00 V"},  // not "1000 mV"
      {999.96e-6, "A", {}, "1.00 mA"},
      {2.24e-5, "W", {}, "22.4 µW"},
      {-0.256, "A", {}, "-256 mA"},
      {6.9e-18, "W", {}, "0 W"},
      {0, "W", {}, "0 W"},
      {15000, "Ω", {.significant = 3, .trailingZeros = false}, "15 kΩ"},
      {4700, "Ω", {.significant = 3, .trailingZeros = false}, "4.7 kΩ"},
      {1e-7, "F", {.significant = 3, .trailingZeros = false}, "100 nF"},
      {1.02e6, "Ω", {.significant = 3, .trailingZeros = false}, "1.02 MΩ"},
      {105263, "s", {.largestExponent = 0}, "105000 s"},
      // As the design check's lines write figures: in ASCII, whole seconds
      // past the largest prefix, and figures under a pico-unit as they are.
      {7749.4, "s", kLines, "7749 s"},
      {999.6, "s", kLines, "1000 s"},
      {6.91e31, "A", kLines, "6.91e+31 A"},
      {3.5e-5, "A", kLines, "35 uA"},
      {0.0015, "A", kLines, "1.5 mA"},
      {3e-13, "A", kLines, "0.3 pA"},
      {0, "A", kLines, "0 pA"},
  };
  for (const Shown& shown : cases) {
    EXPECT_EQ(SiText(shown.value, shown.unit, shown.style), shown.text) << shown.value;
  }
}

}  // namespace
}  // namespace kelvoran
