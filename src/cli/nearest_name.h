#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace kelvoran::cli {

// The name a mistyped word most likely meant, for a "did you mean" hint:
// the one only a letter or two away (a letter wrong, missing, extra, or two
// swapped, each counted once), or the only one the word begins. Nothing
// where no name is that near, or two are equally near.
std::optional<std::string_view> NearestName(std::string_view typed,
                                            std::span<const std::string_view> names);

}  // namespace kelvoran::cli
