#pragma once

#include <string_view>

namespace kelvoran {

// The title bar the dialog and the design screen both show across the top.
inline constexpr std::string_view kProductTitleBar =
    "                   ZEFT - TRANSISTOR MONOSTABLE MULTIVIBRATOR                   ";
static_assert(kProductTitleBar.size() == 80);

}  // namespace kelvoran
