/*
 * Splits parameter strings at their semicolons and checks each field's number through a short
 * printed form.
 */
#include "platform/terminal/sequence_parameters.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvoran::testing {
namespace {

using platform::terminal::SplitParameters;

// Each field's number, or "-" where the field is empty or not a plain number.
std::string Shown(std::string_view text) {
  std::string shown;
  for (const auto& parameter : SplitParameters(text)) {
    // Every field adds at least one character, so an empty string here means the first field.
    if (!shown.empty()) shown += ' ';
    shown += parameter.number ? std::to_string(*parameter.number) : "-";
  }
  return shown;
}

TEST(SequenceParameters, FieldsInOrderWithOnlyWholeNumbersTaken) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // An empty text still has one field. "4x" and "4:2" are not cut down to 4, eleven nines do not
  // fit a 32-bit int, and "-5" counts as a number, unlike the lone "-" for none.
  constexpr Case kCases[] = {
      {"62;4;6", "62 4 6"}, {"", "-"},    {";", "- -"},         {"1;;3", "1 - 3"},
      {"4x;2", "- 2"},      {"4:2", "-"}, {"99999999999", "-"}, {"-5", "-5"},
  };
  for (const Case& c : kCases) EXPECT_EQ(Shown(c.text), c.shown) << '"' << c.text << '"';
}

}  // namespace
}  // namespace kelvoran::testing
