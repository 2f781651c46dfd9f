#include "console/number_parse.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <system_error>

#include "platform/ascii.h"
#include "platform/program_error.h"

namespace kelvoran::console {

using platform::ErrorNumber;
using platform::RaiseError;
using platform::ascii::IsDigit;

namespace {

constexpr int kSignificantDigits = 19;
// Exponents are clamped here; anything this large is out of range anyway.
constexpr std::int64_t kExponentLimit = 100'000;

constexpr bool IsLeadingBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
// Characters that are skipped wherever they stand inside a decimal number.
constexpr bool IsIgnoredInside(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
constexpr bool IsExponentLetter(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

int DigitValue(char c, int base) {
  int value = 16;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < base ? value : -1;
}

// H1F, O17 or 17 behind the ampersand: a value that fits in 16 bits is a
// signed 16-bit number, a larger one a signed 32-bit number. The length
// counts the letter and the digits.
LeadingNumber ParseBasedInteger(std::string_view text) {
  LeadingNumber number;
  int base = 8;
  if (!text.empty() && (text.front() == 'H' || text.front() == 'h')) {
    base = 16;
    number.length = 1;
  } else if (!text.empty() && (text.front() == 'O' || text.front() == 'o')) {
    number.length = 1;
  }
  std::uint64_t value = 0;
  for (char c : text.substr(number.length)) {
    const int digit = DigitValue(c, base);
    if (digit < 0) break;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    if (value > 0xFFFF'FFFFu) RaiseError(ErrorNumber::kOverflow);
    ++number.length;
    number.found = true;
  }
  number.value = value <= 0xFFFF ? static_cast<std::int16_t>(static_cast<std::uint16_t>(value))
                                 : static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  return number;
}

// What a decimal number was written with; its value is
// significand * 10^(scale + exponent), negated when negative.
struct DecimalNumber {
  bool negative = false;
  std::uint64_t significand = 0;
  int keptDigits = 0;  // significant digits in significand, at most 19
  std::int64_t scale = 0;
  std::int64_t exponent = 0;
  bool anyDigit = false;
  bool hasPoint = false;
  bool hasExponent = false;
  int fractionDigits = 0;  // digits written after the point
};

class DecimalScanner {
 public:
  explicit DecimalScanner(std::string_view text) : text_(text) {}

  DecimalNumber Scan() {
    if (TakeIf('+')) {
    } else if (TakeIf('-')) {
      number_.negative = true;
    }
    for (;;) {
      if (const char c = Peek(); IsDigit(c)) {
        AddMantissaDigit(c - '0');
      } else if (c == '.' && !number_.hasPoint) {
        number_.hasPoint = true;
      } else {
        break;
      }
      ++position_;
    }
    if (IsExponentLetter(Peek())) {
      ++position_;
      number_.hasExponent = true;
      bool negativeExponent = false;
      if (TakeIf('+')) {
      } else if (TakeIf('-')) {
        negativeExponent = true;
      }
      std::int64_t magnitude = 0;
      while (IsDigit(Peek())) {
        number_.anyDigit = true;
        magnitude = magnitude * 10 + (Peek() - '0');
        if (magnitude > kExponentLimit) magnitude = kExponentLimit;
        ++position_;
      }
      number_.exponent = negativeExponent ? -magnitude : magnitude;
    }
    return number_;
  }

  // Steps over the type mark behind the number.
  void Skip() { ++position_; }
  std::size_t position() const { return position_; }

  // The character behind the number, blanks skipped; 0 at the end.
  char Peek() {
    while (position_ < text_.size() && IsIgnoredInside(text_[position_])) ++position_;
    return position_ < text_.size() ? text_[position_] : '\0';
  }

 private:
  bool TakeIf(char c) {
    if (Peek() != c) return false;
    ++position_;
    return true;
  }

  void AddMantissaDigit(int digit) {
    number_.anyDigit = true;
    if (number_.hasPoint) ++number_.fractionDigits;
    const bool leadingZero = number_.keptDigits == 0 && digit == 0;
    if (!leadingZero && number_.keptDigits < kSignificantDigits) {
      number_.significand = number_.significand * 10 + static_cast<unsigned>(digit);
      ++number_.keptDigits;
      if (number_.hasPoint) --number_.scale;
    } else if (leadingZero) {
      if (number_.hasPoint) --number_.scale;
    } else if (!number_.hasPoint) {
      ++number_.scale;  // a digit beyond the kept ones still counts for the magnitude
    }
  }

  std::string_view text_;
  std::size_t position_ = 0;
  DecimalNumber number_;
};

// The whole number a %- or &-marked number stands for, if it was written
// without point or exponent and its digits are all kept.
bool FitsWholeNumber(const DecimalNumber& number, std::int64_t lowest, std::int64_t highest) {
  if (number.hasPoint || number.hasExponent || number.scale != 0) return false;
  if (number.significand > static_cast<std::uint64_t>(highest) + 1) return false;
  const std::int64_t value = number.negative ? -static_cast<std::int64_t>(number.significand)
                                             : static_cast<std::int64_t>(number.significand);
  return value >= lowest && value <= highest;
}

// Whether the character is a type mark; raises 13 for one the number does
// not fit.
bool CheckTypeMark(char mark, const DecimalNumber& number) {
  bool fits = true;
  switch (mark) {
    case '!':
    case '#':
      break;
    case '%':
      fits = FitsWholeNumber(number, -32768, 32767);
      break;
    case '&':
      fits = FitsWholeNumber(number, INT32_MIN, INT32_MAX);
      break;
    case '@':
      fits = !number.hasExponent && number.fractionDigits <= 4;
      break;
    default:
      return false;  // not a type mark: the number simply ends here
  }
  if (!fits) RaiseError(ErrorNumber::kTypeMismatch);
  return true;
}

double ValueOf(const DecimalNumber& number) {
  if (number.significand == 0) return 0.0;
  const std::int64_t power = number.scale + number.exponent;
  // The significand has keptDigits digits, so the value lies in
  // [10^(power + keptDigits - 1), 10^(power + keptDigits)).
  const std::int64_t leadingPower = power + number.keptDigits - 1;
  if (leadingPower > 400) RaiseError(ErrorNumber::kOverflow);
  if (leadingPower < -400) return 0.0;

  // The decimal text of the kept digits converts with correct rounding.
  // 19 digits, "e", a sign and at most four exponent digits.
  std::array<char, 32> buffer{};
  char* const last = buffer.data() + buffer.size();
  auto written = std::to_chars(buffer.data(), last, number.significand);
  if (written.ec == std::errc{} && written.ptr != last) {
    *written.ptr = 'e';
    written = std::to_chars(written.ptr + 1, last, power);
  }
  double value = 0.0;
  const auto result = std::from_chars(buffer.data(), written.ptr, value);
  if (result.ec == std::errc::result_out_of_range) {
    if (leadingPower > 0) RaiseError(ErrorNumber::kOverflow);
    return 0.0;
  }
  return number.negative ? -value : value;
}

}  // namespace

double ParseNumber(std::string_view text) {
  return ReadLeadingNumber(text).value;
}

LeadingNumber ReadLeadingNumber(std::string_view text) {
  std::size_t blanks = 0;
  while (blanks < text.size() && IsLeadingBlank(text[blanks])) ++blanks;
  text.remove_prefix(blanks);
  if (!text.empty() && text.front() == '&') {
    LeadingNumber number = ParseBasedInteger(text.substr(1));
    number.length += blanks + 1;
    return number;
  }

  DecimalScanner scanner(text);
  const DecimalNumber number = scanner.Scan();
  // Where the number's last character stands, before the blanks Peek skips.
  std::size_t end = scanner.position();
  if (number.anyDigit && CheckTypeMark(scanner.Peek(), number)) {
    scanner.Skip();
    end = scanner.position();
  }
  return {ValueOf(number), blanks + end, number.anyDigit};
}

float StoreSingle(double value) {
  // Half a unit in the last place above the largest single: from here on the
  // value rounds to infinity.
  constexpr double kSingleOverflow = 0x1.ffffffp127;
  if (value >= kSingleOverflow || value <= -kSingleOverflow) RaiseError(ErrorNumber::kOverflow);
  return static_cast<float>(value);
}

}  // namespace kelvoran::console
