/*
 * Runs ChooseTransistor over supply voltages at and around its band limits, then once with a
 * start-over pending, and checks the part, collector current and PNP flag it writes into the
 * design.
 */
#include <gtest/gtest.h>

#include <string>

#include "design/transistor_table.h"

namespace kelvoran::testing {
namespace {

struct Choice {
  const char* designType;
  float supplyMagnitude;
  const char* part;
  float collectorCurrent;
};

// A limit belongs to the band below it: 3 V still takes the 2N918 and 15 V the 2N5087. The last
// two rows hold the next single above 3 and above 15, so even a tiny tolerance in the comparison
// would fail.
constexpr Choice kChoices[] = {
    {"N", 3.0f, "2N918", 0.003f},        {"N", 3.5f, "2N5089", 0.001f},
    {"N", 12.0f, "2N5089", 0.001f},      {"N", 15.0f, "2N5089", 0.001f},
    {"N", 15.5f, "2N3904", 0.001f},      {"N", 40.0f, "2N3904", 0.001f},
    {"P", 3.0f, "MPSA56", 0.01f},        {"P", 12.0f, "2N5087", 0.001f},
    {"P", 15.0f, "2N5087", 0.001f},      {"P", 16.0f, "2N3906", 0.001f},
    {"P", 80.0f, "2N3906", 0.001f},      {"N", 3.0000002f, "2N5089", 0.001f},
    {"P", 15.000001f, "2N3906", 0.001f},
};

TEST(ChooseTransistor, BandOfTheSupplyMagnitude) {
  for (const Choice& choice : kChoices) {
    SCOPED_TRACE(std::string(choice.designType) + " " + std::to_string(choice.supplyMagnitude));
    MonostableDesign design;
    design.designType = choice.designType;
    design.supplyVolts = choice.supplyMagnitude;
    ChooseTransistor(design);
    EXPECT_EQ(design.transistorPart, choice.part);
    EXPECT_EQ(design.collectorCurrent, choice.collectorCurrent);
    EXPECT_EQ(design.isPnp, design.designType == "P" ? 1.0f : 0.0f);
  }
}

TEST(ChooseTransistor, PendingStartOverChangesNothing) {
  MonostableDesign design;
  // A choice made in spite of the flag would show in all three fields: 2N5087, 0.001 and 1.
  design.designType = "P";
  design.supplyVolts = 12;
  design.startOver = "TRUE";
  ChooseTransistor(design);
  EXPECT_EQ(design.transistorPart, "");
  EXPECT_EQ(design.collectorCurrent, 0.0f);
  EXPECT_EQ(design.isPnp, 0.0f);
}

}  // namespace
}  // namespace kelvoran::testing
