#pragma once

#include <string_view>

namespace kelvoran::console {

// The message the failure report shows for an error number.
std::string_view ErrorMessage(int errorNumber);

}  // namespace kelvoran::console
