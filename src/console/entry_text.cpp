/*
 * Extracts the entry from a typed line, with one rule for quoted text and another for plain text.
 */
#include "console/entry_text.h"

namespace kelvoran::console {

namespace {
bool OnlyBlanks(std::string_view rest) {
  return rest.find_first_not_of(' ') == std::string_view::npos;
}
}  // namespace

std::optional<std::string> EntryTextOf(std::string_view line) {
  const std::size_t start = line.find_first_not_of(' ');
  // A blank line is a valid, empty entry, not a refusal.
  if (start == std::string_view::npos) return std::string{};
  line.remove_prefix(start);
  if (line.front() == '"') {
    line.remove_prefix(1);
    const std::size_t closing = line.find('"');
    // Without a closing quote the rest of the line counts, trailing blanks included.
    if (closing == std::string_view::npos) return std::string(line);
    if (!OnlyBlanks(line.substr(closing + 1))) return std::nullopt;
    return std::string(line.substr(0, closing));
  }
  if (line.find(',') != std::string_view::npos) return std::nullopt;
  const std::size_t last = line.find_last_not_of(' ');
  return std::string(line.substr(0, last + 1));
}

}  // namespace kelvoran::console
