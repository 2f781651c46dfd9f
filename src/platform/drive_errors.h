#pragma once

#include "platform/program_error.h"

namespace kelvoran::platform {

// The error numbers host failures of the drive become. Each takes an errno
// value from the step that failed.

// Opening an existing file, or a path whose folder is missing.
ErrorNumber OpenFailureNumber(int hostError);
// Creating a missing file empty in its folder.
ErrorNumber CreateFailureNumber(int hostError);
// Reading from an open file.
ErrorNumber ReadFailureNumber(int hostError);

}  // namespace kelvoran::platform
