#include "cli/design_quantity.h"

#include <array>
#include <cmath>
#include <string>

#include "cli/command_line_error.h"
#include "console/error_messages.h"
#include "console/number_parse.h"
#include "platform/ascii.h"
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

bool EndsWithInAnyCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  return platform::ascii::EqualIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

bool TakeSuffix(std::string_view& text, std::string_view suffix, bool inAnyCase) {
  if (suffix.empty()) return false;
  if (inAnyCase ? !EndsWithInAnyCase(text, suffix) : !text.ends_with(suffix)) return false;
  text.remove_suffix(suffix.size());
  text = TrimmedEnd(text);
  return true;
}

// The number, its prefix and its unit, apart.
struct Parts {
  std::string_view number;
  const ScalePrefix* prefix = nullptr;
};

// No prefix is an exponent letter or a hexadecimal digit, and no unit's
// letter a prefix, so taking unit and prefix off the end leaves the number
// as the dialog would read it.
Parts Split(std::string_view text, const Quantity& quantity) {
  Parts parts{TrimmedEnd(text)};
  for (std::string_view unit : quantity.unitSpellings) {
    if (TakeSuffix(parts.number, unit, true)) break;
  }
  if (!quantity.takesPrefix) return parts;
  for (const ScalePrefix& prefix : kScalePrefixes) {
    if (TakeSuffix(parts.number, prefix.text, false)) {
      parts.prefix = &prefix;
      break;
    }
  }
  return parts;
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
  const Parts parts = Split(text, quantity);
  const int powerOfTen = parts.prefix != nullptr ? parts.prefix->powerOfTen : 0;
  try {
    const console::LeadingNumber leading = console::ReadLeadingNumber(parts.number);
    if (!leading.found || leading.length != parts.number.size()) NotANumber(text, quantity);
    return console::StoreSingle(Scaled(leading.value, powerOfTen));
  } catch (const platform::ProgramError& error) {
    throw CommandLineError(std::string(quantity.name) + " '" + std::string(text) +
                           "': " + std::string(console::ErrorMessage(error.number())));
  }
}

std::string_view ScalePrefixOf(std::string_view text, const Quantity& quantity) {
  const Parts parts = Split(text, quantity);
  return parts.prefix != nullptr ? parts.prefix->text : std::string_view();
}

bool IsUnitAlone(std::string_view text, const Quantity& quantity) {
  return !TrimmedEnd(text).empty() && Split(text, quantity).number.empty();
}

}  // namespace kelvoran::cli
