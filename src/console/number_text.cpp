#include "console/number_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace kelvoran::console {

namespace {

constexpr int kKeptDigits = 7;

// A positive value rounded to at most seven significant digits: digits * 10^power,
// with no trailing zero in digits.
struct RoundedDecimal {
  std::uint32_t digits;
  int power;
};

// printf writes a double's exact decimal expansion when asked for enough
// digits, and a single's has at most 112 significant ones. Only the eighth
// significant digit of that expansion decides the rounding, so a value exactly
// halfway rounds up.
RoundedDecimal RoundToKeptDigits(float magnitude) {
  constexpr int kExactDigits = 112;
  std::array<char, kExactDigits + 16> text{};
  std::snprintf(text.data(), text.size(), "%.*e", kExactDigits - 1, static_cast<double>(magnitude));
  // text is "d.ddd...de+XX": the leading digit, the point, the other digits.
  std::uint64_t eight = 0;
  for (int i = 0; i <= kKeptDigits + 1; ++i) {
    if (i != 1) eight = eight * 10 + static_cast<unsigned>(text[i] - '0');
  }
  const char* const exponent = std::strchr(text.data(), 'e') + 1;
  int leadingPower = 0;
  std::from_chars(exponent + (*exponent == '+' ? 1 : 0), text.data() + text.size(), leadingPower);

  std::uint64_t kept = eight / 10;
  int power = leadingPower + 1 - kKeptDigits;
  if (eight % 10 >= 5) ++kept;
  if (kept == 10'000'000) {
    kept = 1'000'000;
    ++power;
  }
  while (kept % 10 == 0) {
    kept /= 10;
    ++power;
  }
  return {static_cast<std::uint32_t>(kept), power};
}

void AppendExponentForm(std::string& text, const std::string& digits, int exponent) {
  text += digits[0];
  if (digits.size() > 1) {
    text += '.';
    text.append(digits, 1);
  }
  text += 'E';
  text += exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude >= 100) text += static_cast<char>('0' + magnitude / 100);
  text += static_cast<char>('0' + magnitude / 10 % 10);
  text += static_cast<char>('0' + magnitude % 10);
}

void AppendFixedForm(std::string& text, const std::string& digits, int power) {
  const int count = static_cast<int>(digits.size());
  const int integerDigits = power + count;
  if (power >= 0) {
    text += digits;
    text.append(static_cast<std::size_t>(power), '0');
  } else if (integerDigits > 0) {
    text.append(digits, 0, static_cast<std::size_t>(integerDigits));
    text += '.';
    text.append(digits, static_cast<std::size_t>(integerDigits));
  } else {
    text += '.';
    text.append(static_cast<std::size_t>(-integerDigits), '0');
    text += digits;
  }
}

}  // namespace

std::string FormatNumber(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  const int biasedExponent = static_cast<int>((bits >> 23) & 0xFF);
  const std::uint32_t mantissa = bits & 0x7FFFFF;

  std::string text;
  text.reserve(16);
  // No digits for what is not a value: written as digits, an infinity would
  // read as the largest single and a NaN as some number.
  if (biasedExponent == 0xFF) {
    if (mantissa != 0) return " NaN";
    return negative ? "-Infinity" : " Infinity";
  }
  if (biasedExponent == 0 && mantissa == 0) {
    text = " 0";
    return text;
  }
  text += negative ? '-' : ' ';

  const RoundedDecimal rounded = RoundToKeptDigits(std::fabs(value));
  const std::string digits = std::to_string(rounded.digits);
  const int count = static_cast<int>(digits.size());
  const int power = rounded.power;
  if (power > 7 || power < -7 || power + count > 7) {
    AppendExponentForm(text, digits, power + count - 1);
  } else {
    AppendFixedForm(text, digits, power);
  }
  return text;
}

}  // namespace kelvoran::console
