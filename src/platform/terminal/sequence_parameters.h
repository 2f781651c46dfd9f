#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace kelvoran::platform::terminal {

// One ';'-separated parameter of a key's control sequence or of a reply.
struct SequenceParameter {
  std::string_view text;
  std::optional<int> number;  // the whole field as a decimal int; nothing otherwise
};

// "62;4;6" as its fields in order; "" is one empty field.
std::vector<SequenceParameter> SplitParameters(std::string_view text);

}  // namespace kelvoran::platform::terminal
