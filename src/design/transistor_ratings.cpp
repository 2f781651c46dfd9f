/*
 * Finds a transistor's voltage limits by exact part name in a constant table; the pointer it
 * returns stays valid for the whole run.
 */
#include "design/transistor_ratings.h"

#include <algorithm>
#include <array>

namespace kelvoran {

namespace {

constexpr std::array<TransistorRatings, 6> kRatings{{
    {"2N918", 15, 30, 3},
    {"2N5089", 25, 30, 3},
    {"2N3904", 40, 60, 6},
    {"MPSA56", 80, 80, 4},
    {"2N5087", 50, 50, 3},
    {"2N3906", 40, 40, 5},
}};

}  // namespace

const TransistorRatings* RatingsOf(std::string_view part) {
  const auto* ratings = std::ranges::find(kRatings, part, &TransistorRatings::part);
  return ratings != kRatings.end() ? ratings : nullptr;
}

}  // namespace kelvoran
