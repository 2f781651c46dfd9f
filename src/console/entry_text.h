#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvoran::console {

// The entry text of a typed line: leading blanks skipped, a quoted text taken
// without its quotes, otherwise everything up to a comma with trailing blanks
// cut. A line with anything but blanks after its entry text is refused (nullopt).
std::optional<std::string> EntryTextOf(std::string_view line);

}  // namespace kelvoran::console
