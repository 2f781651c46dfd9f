#include "reports/resistor_rating.h"

#include <gtest/gtest.h>

namespace kelvoran {
namespace {

// A check whose R2 needs the rating (0 where none suffices).
DesignCheck R2Rated(float watts) {
  DesignCheck check;
  check.found.push_back({FindingKind::kTimingResistorPower, {watts, 0}, {watts, 0}, watts == 0});
  return check;
}

TEST(RatedWattsText, WritesRatingsAsCataloguesDo) {
  EXPECT_EQ(RatedWattsText(DesignCheck{}, "R2"), "1/4 W");
  EXPECT_EQ(RatedWattsText(R2Rated(2), "R1"), "1/4 W");
  EXPECT_EQ(RatedWattsText(R2Rated(0.5f), "R2"), "1/2 W");
  EXPECT_EQ(RatedWattsText(R2Rated(2), "R2"), "2 W");
  EXPECT_EQ(RatedWattsText(R2Rated(50), "R2"), "50 W");
  EXPECT_EQ(RatedWattsText(R2Rated(0), "R2"), "over 50 W");
  EXPECT_EQ(RatedWatts(R2Rated(0), "R2"), std::nullopt);
}

}  // namespace
}  // namespace kelvoran
