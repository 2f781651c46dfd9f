/*
 * Converts the exceptions that end a program part into a return value.
 */
#include "console/run_to_end.h"

namespace kelvoran::console {

std::optional<platform::ProgramEnd> RunToEnd(Console& console, const std::function<void()>& part) {
  try {
    // Nested because FailureReport itself throws ProgramEnd, which a sibling handler would miss.
    try {
      part();
    } catch (const platform::ProgramError& error) {
      console.FailureReport(error);
    }
  } catch (platform::ProgramEnd& end) {
    return std::move(end);
  }
  return std::nullopt;
}

}  // namespace kelvoran::console
