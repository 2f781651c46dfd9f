#include "quantity_text/shortest_text.h"

#include <array>
#include <charconv>

namespace kelvoran {

std::string ShortestText(float value) {
  std::array<char, 32> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  return {digits.data(), result.ptr};
}

}  // namespace kelvoran
