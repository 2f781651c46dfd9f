#pragma once

#include <cstddef>
#include <string_view>

namespace kelvoran::console {

// The value of the number at the start of an entry text: a decimal number
// (blanks may stand anywhere inside it, E or D exponent, an optional type mark
// behind it) or an integer written as &H hexadecimal, &O or & octal. The rest
// of the text is ignored; a text without a number gives 0. A type mark that
// does not fit the number raises error 13, a magnitude beyond the
// double-precision range error 6.
double ParseNumber(std::string_view text);

// The number at the start of a text as ParseNumber reads it, and how many
// characters it takes up (leading blanks, blanks inside it and a type mark
// included). `found` is false for a text without a number.
struct LeadingNumber {
  double value = 0;
  std::size_t length = 0;
  bool found = false;
};
LeadingNumber ReadLeadingNumber(std::string_view text);

// Stores a double-precision value into a single-precision field, rounded to
// the nearest single. A value beyond the single-precision range raises
// error 6, as an arithmetic overflow does.
float StoreSingle(double value);

}  // namespace kelvoran::console
