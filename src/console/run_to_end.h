#pragma once

#include <functional>
#include <optional>

#include "console/console.h"
#include "platform/program_error.h"

namespace kelvoran::console {

// Runs part of the program on the console. A failure inside it ends the
// program with its failure report; how the program ended, by a report, a
// break or quitting, is returned, and nothing where the part returned.
std::optional<platform::ProgramEnd> RunToEnd(Console& console, const std::function<void()>& part);

}  // namespace kelvoran::console
