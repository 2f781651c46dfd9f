#pragma once

#include <string>

#include "platform/program_error.h"

namespace kelvoran::console {

// The failure report's "XXXX:YYYY" location of the place an error was raised:
// the segment from the source file's path inside the source tree, the offset
// from its line. The build makes that path relative, so one fault shows one
// location in every checkout and build directory.
std::string FailureLocation(const platform::RaisePlace& where);

}  // namespace kelvoran::console
