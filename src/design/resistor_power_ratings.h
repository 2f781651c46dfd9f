#pragma once

#include <array>
#include <string_view>

namespace kelvoran {

// The common power ratings of resistors, smallest first, as catalogues write
// them; the first is the plain resistor every design starts with.
struct ResistorPowerRating {
  float watts;
  std::string_view text;
};

inline constexpr std::array<ResistorPowerRating, 9> kResistorPowerRatings{{
    {0.25f, "1/4"},
    {0.5f, "1/2"},
    {1, "1"},
    {2, "2"},
    {3, "3"},
    {5, "5"},
    {10, "10"},
    {25, "25"},
    {50, "50"},
}};

}  // namespace kelvoran
