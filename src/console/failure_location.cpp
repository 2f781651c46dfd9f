#include "console/failure_location.h"

#include <cstdint>
#include <cstdio>

namespace kelvoran::console {

std::string FailureLocation(const platform::RaisePlace& where) {
  std::uint32_t hash = 2166136261u;
  for (const char* c = where.file; *c != '\0'; ++c) {
    hash = (hash ^ static_cast<std::uint8_t>(*c)) * 16777619u;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X",
                static_cast<unsigned>((hash ^ (hash >> 16)) & 0xFFFF),
                static_cast<unsigned>(where.line & 0xFFFF));
  return text;
}

}  // namespace kelvoran::console
