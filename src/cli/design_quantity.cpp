#include "cli/design_quantity.h"

#include <array>
#include <cmath>
#include <string>

#include "cli/command_line_error.h"
#include "console/error_messages.h"
#include "console/number_parse.h"
#include "platform/program_error.h"

namespace kelvoran::cli {

namespace {

struct ScalePrefix {
  std::string_view text;
  int powerOfTen;
};

constexpr std::array<ScalePrefix, 10> kScalePrefixes{{
    {"p", -12},
    {"n", -9},
    {"u", -6},
    {"\u00b5", -6},  // micro sign
    {"\u03bc", -6},  // Greek small mu
    {"m", -3},
    {"k", 3},
    {"K", 3},
    {"M", 6},
    {"G", 9},
}};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view TrimmedEnd(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool TakeSuffix(std::string_view& text, std::string_view suffix) {
  if (suffix.empty() || !text.ends_with(suffix)) return false;
  text.remove_suffix(suffix.size());
  text = TrimmedEnd(text);
  return true;
}

// The power of ten of the prefix the text ends with, taken off the text.
int TakePrefix(std::string_view& text) {
  for (const ScalePrefix& prefix : kScalePrefixes) {
    if (TakeSuffix(text, prefix.text)) return prefix.powerOfTen;
  }
  return 0;
}

// Division by an exact power of ten rounds once, as a decimal text would.
double Scaled(double value, int powerOfTen) {
  const double factor = std::pow(10.0, std::abs(powerOfTen));
  return powerOfTen < 0 ? value / factor : value * factor;
}

[[noreturn]] void NotANumber(std::string_view text, const Quantity& quantity) {
  throw CommandLineError(std::string(quantity.name) + " '" + std::string(text) +
                         "' is not a number (write it as " + std::string(quantity.examples) + ")");
}

}  // namespace

float ReadQuantity(std::string_view text, const Quantity& quantity) {
  std::string_view number = TrimmedEnd(text);
  // No prefix is an exponent letter or a hexadecimal digit, so taking unit
  // and prefix off the end leaves the number as the dialog would read it.
  for (std::string_view unit : quantity.unitSpellings) {
    if (TakeSuffix(number, unit)) break;
  }
  const int powerOfTen = quantity.takesPrefix ? TakePrefix(number) : 0;
  try {
    const console::LeadingNumber leading = console::ReadLeadingNumber(number);
    if (!leading.found || leading.length != number.size()) NotANumber(text, quantity);
    return console::StoreSingle(Scaled(leading.value, powerOfTen));
  } catch (const platform::ProgramError& error) {
    throw CommandLineError(std::string(quantity.name) + " '" + std::string(text) +
                           "': " + std::string(console::ErrorMessage(error.number())));
  }
}

}  // namespace kelvoran::cli
