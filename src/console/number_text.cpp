#include "console/number_text.h"

#include <array>
#include <bit>
#include <cstdint>

namespace kelvoran::console {

namespace {

constexpr int kKeptDigits = 7;

// The exact decimal expansion of a positive single, held as an integer in
// base 10^9 limbs (least significant first) and a power of ten: the value is
// digits * 10^-fractionDigits. A single's expansion has at most 112
// significant digits, so 14 limbs always suffice.
class ExactDecimal {
 public:
  static constexpr std::uint32_t kLimbBase = 1'000'000'000;

  // value = mantissa * 2^binaryExponent
  ExactDecimal(std::uint32_t mantissa, int binaryExponent) {
    limbs_[0] = mantissa % kLimbBase;
    limbs_[1] = mantissa / kLimbBase;
    used_ = limbs_[1] != 0 ? 2 : 1;
    if (binaryExponent >= 0) {
      MultiplyByPowerOf(2, binaryExponent, 31);
    } else {
      // m / 2^n = m * 5^n / 10^n
      MultiplyByPowerOf(5, -binaryExponent, 13);
      fractionDigits_ = -binaryExponent;
    }
  }

  // Decimal digits of the integer; the value's leading digit stands for
  // 10^(DigitCount() - 1 - fractionDigits()).
  int DigitCount() const { return 9 * (used_ - 1) + DigitsIn(limbs_[used_ - 1]); }
  int fractionDigits() const { return fractionDigits_; }

  // The first `count` significant digits as an integer, cut off (not rounded);
  // missing digits count as zeros.
  std::uint64_t LeadingDigits(int count) const {
    std::uint64_t result = 0;
    int taken = 0;
    const int total = DigitCount();
    for (int position = total - 1; position >= 0 && taken < count; --position, ++taken) {
      result = result * 10 + DigitAt(position);
    }
    for (; taken < count; ++taken) result *= 10;
    return result;
  }

 private:
  // Multiplies by base^exponent in steps whose factor keeps each limb product
  // within 64 bits; maxStep is the largest power of base below 2^32.
  void MultiplyByPowerOf(std::uint32_t base, int exponent, int maxStep) {
    while (exponent > 0) {
      const int step = exponent < maxStep ? exponent : maxStep;
      std::uint64_t factor = 1;
      for (int i = 0; i < step; ++i) factor *= base;
      MultiplyBy(factor);
      exponent -= step;
    }
  }

  void MultiplyBy(std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < used_; ++i) {
      const std::uint64_t product = limbs_[i] * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product % kLimbBase);
      carry = product / kLimbBase;
    }
    while (carry != 0) {
      limbs_[used_++] = static_cast<std::uint32_t>(carry % kLimbBase);
      carry /= kLimbBase;
    }
  }

  unsigned DigitAt(int position) const {
    std::uint32_t limb = limbs_[position / 9];
    for (int i = position % 9; i > 0; --i) limb /= 10;
    return limb % 10;
  }

  static int DigitsIn(std::uint32_t limb) {
    int count = 1;
    while (limb >= 10) {
      limb /= 10;
      ++count;
    }
    return count;
  }

  std::array<std::uint64_t, 14> limbs_{};
  int used_ = 1;
  int fractionDigits_ = 0;
};

// A positive value rounded to at most seven significant digits: digits * 10^power,
// with no trailing zero in digits.
struct RoundedDecimal {
  std::uint32_t digits;
  int power;
};

RoundedDecimal RoundToKeptDigits(std::uint32_t mantissa, int binaryExponent) {
  const ExactDecimal exact(mantissa, binaryExponent);
  // Only the eighth significant digit decides the rounding.
  const std::uint64_t eight = exact.LeadingDigits(kKeptDigits + 1);
  std::uint64_t kept = eight / 10;
  int power = exact.DigitCount() - exact.fractionDigits() - kKeptDigits;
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
  std::uint32_t mantissa = bits & 0x7FFFFF;

  std::string text;
  text.reserve(16);
  if (biasedExponent == 0 && mantissa == 0) {
    text = " 0";
    return text;
  }
  text += negative ? '-' : ' ';

  // Subnormals have no hidden bit and the exponent of the smallest normal.
  int binaryExponent = -149;
  if (biasedExponent != 0) {
    mantissa |= 0x800000;
    binaryExponent = biasedExponent - 150;
  }
  const RoundedDecimal rounded = RoundToKeptDigits(mantissa, binaryExponent);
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
