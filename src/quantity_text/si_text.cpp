#include "quantity_text/si_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace kelvoran {

namespace {

struct Prefix {
  int exponent;
  std::string_view symbol;
};

constexpr int kMicroExponent = -6;

constexpr std::array<Prefix, 9> kPrefixes{{
    {12, "T"},
    {9, "G"},
    {6, "M"},
    {3, "k"},
    {0, ""},
    {-3, "m"},
    {kMicroExponent, "µ"},
    {-9, "n"},
    {-12, "p"},
}};

constexpr double kSmallest = 1e-12;
constexpr int kMostWholeDigits = 6;

std::string WithUnit(std::string_view number, const Prefix& prefix, std::string_view unit,
                     const SiStyle& style) {
  const std::string_view symbol = prefix.exponent == kMicroExponent ? style.micro : prefix.symbol;
  return std::string(number) + " " + std::string(symbol) + std::string(unit);
}

}  // namespace

std::string SiText(double value, std::string_view unit, SiStyle style) {
  const double magnitude = std::fabs(value);
  // Room for the longest double written out in full.
  std::array<char, 512> text{};
  if (!(magnitude >= kSmallest)) {
    if (style.zeroBelowPico) return "0 " + std::string(unit);
    std::snprintf(text.data(), text.size(), "%.*g", style.significant, value / kSmallest);
    return WithUnit(text.data(), kPrefixes.back(), unit, style);
  }
  // Rounded first, so that 999.7 mV becomes 1.00 V and not 1000 mV.
  const int digits = static_cast<int>(std::floor(std::log10(magnitude)));
  const double step = std::pow(10.0, digits - style.significant + 1);
  const double rounded = std::round(magnitude / step) * step;
  const Prefix* prefix = &kPrefixes.back();
  for (const Prefix& candidate : kPrefixes) {
    if (candidate.exponent > style.largestExponent) continue;
    if (rounded >= std::pow(10.0, candidate.exponent) * (1 - 1e-12)) {
      prefix = &candidate;
      break;
    }
  }
  const double scaled = rounded / std::pow(10.0, prefix->exponent);
  const int integerDigits = std::max(1, static_cast<int>(std::floor(std::log10(scaled))) + 1);
  const bool wholeDigits = style.wholeDigitsPastLargest && integerDigits > style.significant;
  const double whole = value / std::pow(10.0, prefix->exponent);
  // Past a million of the largest prefix the digits would say nothing more
  // than a power of ten does: "1.69e+42 W", not thirty digits of TW.
  if (wholeDigits ? !(std::fabs(whole) < std::pow(10.0, kMostWholeDigits))
                  : integerDigits > kMostWholeDigits) {
    std::snprintf(text.data(), text.size(), "%.*g", style.significant, value);
    return std::string(text.data()) + " " + std::string(unit);
  }
  if (wholeDigits) {
    std::snprintf(text.data(), text.size(), "%.0f", whole);
    return WithUnit(text.data(), *prefix, unit, style);
  }
  const int decimals = std::max(0, style.significant - integerDigits);
  std::snprintf(text.data(), text.size(), "%.*f", decimals, value < 0 ? -scaled : scaled);
  std::string number = text.data();
  if (!style.trailingZeros && number.find('.') != std::string::npos) {
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
  }
  return WithUnit(number, *prefix, unit, style);
}

std::string SecondsText(double seconds) {
  return SiText(seconds, "s", {.largestExponent = 0});
}

}  // namespace kelvoran
