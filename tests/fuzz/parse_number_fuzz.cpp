// Feeds random entry texts to the number reader: it returns a value or raises
// error 6 or 13, and nothing else; storing into a single gives a finite value
// or error 6.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/number_parse.h"
#include "platform/program_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 300) return 0;  // an entry text holds at most 255 characters
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const double value = kelvoran::console::ParseNumber(text);
    if (!std::isfinite(value)) std::abort();
    const float stored = kelvoran::console::StoreSingle(value);
    if (!std::isfinite(stored)) std::abort();
  } catch (const kelvoran::platform::ProgramError& error) {
    if (error.number() != 6 && error.number() != 13) std::abort();
  }
  return 0;
}
