/*
 * Raises an overflow error, catches it and prints the text made from the place it carries.
 */
#include <cstdio>

#include "console/failure_location.h"
#include "platform/program_error.h"

int main() {
  using namespace kelvoran;
  try {
    platform::RaiseError(platform::ErrorNumber::kOverflow);
  } catch (const platform::ProgramError& error) {
    std::puts(console::FailureLocation(error.where()).c_str());
  }
  return 0;
}
