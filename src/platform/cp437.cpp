#include "platform/cp437.h"

#include <algorithm>
#include <utility>

namespace kelvoran::platform {

namespace {

struct ReverseEntry {
  char32_t character;
  std::uint8_t code;
};

constexpr std::array<ReverseEntry, 256> BuildReverseTable() {
  std::array<ReverseEntry, 256> table{};
  for (std::size_t code = 0; code < 256; ++code) {
    table[code] = {kCp437ToUnicode[code], static_cast<std::uint8_t>(code)};
  }
  std::sort(table.begin(), table.end(),
            [](const ReverseEntry& a, const ReverseEntry& b) { return a.character < b.character; });
  return table;
}

constexpr std::array<ReverseEntry, 256> kReverse = BuildReverseTable();

}  // namespace

std::optional<std::uint8_t> UnicodeToCp437(char32_t character) {
  // Typed controls and DEL keep their own codes; the table's pictures for them
  // are only what the screen shows.
  if (character < 0x20 || character == 0x7F) return static_cast<std::uint8_t>(character);
  const auto* found = std::lower_bound(
      kReverse.begin(), kReverse.end(), character,
      [](const ReverseEntry& entry, char32_t value) { return entry.character < value; });
  if (found == kReverse.end() || found->character != character) return std::nullopt;
  // Code 0 shows as a blank, but a typed blank is code 32.
  if (character == 0x20) return std::uint8_t{0x20};
  return found->code;
}

}  // namespace kelvoran::platform
