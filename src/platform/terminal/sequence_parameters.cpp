/*
 * Cuts a string at each ';' and reads the fields as numbers where it can.
 */
#include "platform/terminal/sequence_parameters.h"

#include <charconv>
#include <system_error>

namespace kelvoran::platform::terminal {

std::vector<SequenceParameter> SplitParameters(std::string_view text) {
  std::vector<SequenceParameter> parameters;
  for (;;) {
    const std::size_t separator = text.find(';');
    // The field is a view into the caller's characters, which must outlive the result.
    SequenceParameter parameter{text.substr(0, separator), std::nullopt};
    const std::string_view field = parameter.text;
    int value = 0;
    const auto [rest, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // Trailing characters or overflow leave the number empty: "4;;6x" gives 4 and two fields
    // without one.
    if (!field.empty() && error == std::errc{} && rest == field.data() + field.size()) {
      parameter.number = value;
    }
    parameters.push_back(parameter);
    if (separator == std::string_view::npos) return parameters;
    text.remove_prefix(separator + 1);
  }
}

}  // namespace kelvoran::platform::terminal
