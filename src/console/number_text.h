#pragma once

#include <string>

namespace kelvoran::console {

// The number text of a single-precision value: a sign character (a blank, or
// "-" for a negative value) and the digits of the value rounded to seven
// significant digits, in fixed form or, for very large or very small values,
// in exponent form ("1.5E-07"). An infinity is " Infinity" or "-Infinity"
// and a NaN " NaN", words that cannot be taken for a value.
std::string FormatNumber(float value);

}  // namespace kelvoran::console
