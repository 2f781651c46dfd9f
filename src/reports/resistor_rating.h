#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "design/design_check.h"

namespace kelvoran {

// The power rating to build a resistor of the circuit with, in watts: the
// plain 1/4 W, or what the design check advises for R2; none where no common
// rating suffices.
std::optional<double> RatedWatts(const DesignCheck& check, std::string_view resistor);

// That rating as catalogues write it ("1/4 W", "2 W"), or "over 50 W".
std::string RatedWattsText(const DesignCheck& check, std::string_view resistor);

}  // namespace kelvoran
