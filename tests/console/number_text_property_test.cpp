// FormatNumber against a slow reference that expands each single exactly in
// decimal (its integer mantissa times a power of two or of five, digit by
// digit) and rounds and lays out the digit string by hand.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "console/number_text.h"

namespace kelvoran::testing {
namespace {

// Decimal digits, least significant first.
using Digits = std::vector<std::uint8_t>;

Digits Times(const Digits& digits, std::uint64_t factor) {
  Digits product;
  std::uint64_t carry = 0;
  for (std::uint8_t digit : digits) {
    carry += digit * factor;
    product.push_back(static_cast<std::uint8_t>(carry % 10));
    carry /= 10;
  }
  for (; carry != 0; carry /= 10) product.push_back(static_cast<std::uint8_t>(carry % 10));
  return product;
}

// base^0 .. base^(count - 1), each built from the one before.
std::vector<Digits> PowersOf(std::uint64_t base, int count) {
  std::vector<Digits> powers{Digits{1}};
  while (static_cast<int>(powers.size()) < count) powers.push_back(Times(powers.back(), base));
  return powers;
}

// A positive value as 0.digits * 10^point, digits without leading zeros.
struct Expansion {
  std::string digits;
  int point;
};

Expansion ExpandExactly(float magnitude) {
  static const std::vector<Digits> powersOfTwo = PowersOf(2, 105);
  static const std::vector<Digits> powersOfFive = PowersOf(5, 175);
  int exponent = 0;
  const double fraction = std::frexp(static_cast<double>(magnitude), &exponent);
  // magnitude = mantissa * 2^(exponent - 24) with an integer mantissa below 2^24;
  // a subnormal gives a smaller mantissa and an exponent down to -173
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
  const int binaryExponent = exponent - 24;
  const Digits integer = binaryExponent >= 0 ? Times(powersOfTwo[binaryExponent], mantissa)
                                             : Times(powersOfFive[-binaryExponent], mantissa);
  Expansion expansion;
  for (auto digit = integer.rbegin(); digit != integer.rend(); ++digit) {
    expansion.digits += static_cast<char>('0' + *digit);
  }
  // m / 2^n = m * 5^n / 10^n
  expansion.point = static_cast<int>(integer.size()) - (binaryExponent < 0 ? -binaryExponent : 0);
  return expansion;
}

std::string ReferenceNumberText(float value) {
  if (value == 0.0f) return " 0";
  const std::string sign = std::signbit(value) ? "-" : " ";
  Expansion exact = ExpandExactly(std::fabs(value));

  std::string kept = exact.digits.substr(0, 7);
  kept.resize(7, '0');
  int point = exact.point;
  const char eighth = exact.digits.size() > 7 ? exact.digits[7] : '0';
  if (eighth >= '5') {
    int i = 6;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i < 0) {
      kept.pop_back();
      kept.insert(kept.begin(), '1');
      ++point;
    } else {
      ++kept[i];
    }
  }
  while (kept.back() == '0') kept.pop_back();

  const int count = static_cast<int>(kept.size());
  const int lastDigitPower = point - count;
  if (lastDigitPower > 7 || lastDigitPower < -7 || point > 7) {
    const int exponent = point - 1;
    std::string text = sign;
    text += kept[0];
    if (count > 1) text.append(".").append(kept, 1);
    text += exponent < 0 ? "E-" : "E+";
    if (std::abs(exponent) < 10) text += '0';
    text += std::to_string(std::abs(exponent));
    return text;
  }
  std::string text = sign;
  if (point >= count) return text.append(kept).append(point - count, '0');
  if (point > 0) return text.append(kept, 0, point).append(".").append(kept, point);
  return text.append(".").append(-point, '0').append(kept);
}

class FormatNumberProperty : public ::testing::Test {
 protected:
  void Check(float value) {
    const std::string expected = ReferenceNumberText(value);
    const std::string actual = console::FormatNumber(value);
    if (actual != expected) {
      ++mismatches;
      if (mismatches <= 10) {
        ADD_FAILURE() << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(value)
                      << ": FormatNumber gives \"" << actual << "\", the exact expansion \""
                      << expected << "\"";
      }
    }
    ++(expected.find('E') != std::string::npos ? exponentForms : fixedForms);
    if (expected[0] == '-') ++negatives;
  }

  int mismatches = 0;
  int exponentForms = 0;
  int fixedForms = 0;
  int negatives = 0;
};

TEST_F(FormatNumberProperty, MatchesTheExactExpansionOverRandomSingles) {
  std::mt19937_64 random(20240611);
  // Every bit pattern that is a finite single, so every exponent is reached.
  for (int i = 0; i < 100'000; ++i) {
    std::uint32_t bits = static_cast<std::uint32_t>(random());
    if ((bits & 0x7F80'0000u) == 0x7F80'0000u) bits &= 0xBFFF'FFFFu;
    Check(std::bit_cast<float>(bits));
  }
  // Values spread evenly over the decades where the fixed form shows.
  std::uniform_int_distribution<int> decade(-9, 8);
  std::uniform_real_distribution<double> leading(1.0, 10.0);
  for (int i = 0; i < 100'000; ++i) {
    const double magnitude = leading(random) * std::pow(10.0, decade(random));
    Check(static_cast<float>((random() & 1) != 0 ? -magnitude : magnitude));
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(exponentForms, 50'000);
  EXPECT_GT(fixedForms, 50'000);
  EXPECT_GT(negatives, 50'000);
}

TEST_F(FormatNumberProperty, MatchesTheExactExpansionAroundPowersOfTenAndExtremes) {
  for (int power = -45; power <= 38; ++power) {
    const float nearest = static_cast<float>(std::pow(10.0, power));
    float below = nearest;
    float above = nearest;
    for (int step = 0; step < 4; ++step) {
      Check(below);
      Check(-above);
      below = std::nextafter(below, 0.0f);
      above = std::nextafter(above, std::numeric_limits<float>::infinity());
    }
  }
  for (std::uint32_t bits = 1; bits < 5000; ++bits) Check(std::bit_cast<float>(bits));
  Check(std::numeric_limits<float>::max());
  Check(std::numeric_limits<float>::min());
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace kelvoran::testing
