#include "cli/nearest_name.h"

#include <algorithm>
#include <vector>

namespace kelvoran::cli {

namespace {

// Edits from one word to the other: a letter replaced, inserted or left out,
// or two neighbours swapped (optimal string alignment distance).
std::size_t Edits(std::string_view a, std::string_view b) {
  const std::size_t columns = b.size() + 1;
  std::vector<std::size_t> d((a.size() + 1) * columns);
  const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * columns + j]; };
  for (std::size_t i = 0; i <= a.size(); ++i) at(i, 0) = i;
  for (std::size_t j = 0; j <= b.size(); ++j) at(0, j) = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t replaced = at(i - 1, j - 1) + (a[i - 1] == b[j - 1] ? 0 : 1);
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, replaced});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
      }
    }
  }
  return at(a.size(), b.size());
}

}  // namespace

std::optional<std::string_view> NearestName(std::string_view typed,
                                            std::span<const std::string_view> names) {
  if (typed.empty()) return std::nullopt;
  // A word of three letters or fewer may be one letter off, a longer one two.
  const std::size_t allowed = typed.size() <= 3 ? 1 : 2;
  std::optional<std::string_view> nearest;
  std::size_t nearestEdits = allowed + 1;
  bool tied = false;
  for (const std::string_view name : names) {
    const std::size_t edits = Edits(typed, name);
    if (edits < nearestEdits) {
      nearest = name;
      nearestEdits = edits;
      tied = false;
    } else if (edits == nearestEdits) {
      tied = true;
    }
  }
  if (nearest && !tied) return nearest;
  std::optional<std::string_view> begun;
  for (const std::string_view name : names) {
    if (!name.starts_with(typed)) continue;
    if (begun) return std::nullopt;
    begun = name;
  }
  return begun;
}

}  // namespace kelvoran::cli
