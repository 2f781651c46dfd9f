/*
 * Runs ComputeComponents against an in-memory machine and checks both the design record it fills
 * and the screen it leaves. The fixture prepares a coloured screen with leftover prompt text; its
 * helpers build a record from the four entries and run the computation on it. Expected numbers are
 * compared exactly, as single-precision results. A derived fixture swaps in a nearly empty drive
 * to show that a design marked to start over leaves record, screen and drive alone.
 */
#include "design/compute_components.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "support/console_fixture.h"
#include "support/temporary_folder.h"

namespace kelvoran::testing {
namespace {

namespace fs = std::filesystem;

// The computation on the in-memory machine with the build's value files, and
// the screen as the entry dialog leaves it: bright white on blue.
class ComputeComponentsTest : public ::testing::Test {
 protected:
  // The drive folder is a parameter so that StartOverTest can pass its own; the other tests use
  // the build's folder.
  explicit ComputeComponentsTest(fs::path driveRoot = KELVORAN_DRIVE_DIR)
      : machine(std::move(driveRoot)) {
    console.SetColor(15, 1);
    console.ClearScreen();
    // This prompt gives the notice test something that must have disappeared from row 5.
    console.Locate(5, 3);
    console.PrintText("Supply voltage ?");
  }

  // Fills just the four entries and leaves every other field at its default, so a test can still
  // change the record before computing.
  static MonostableDesign Entered(std::string type, float volts, float seconds, float tolerance) {
    MonostableDesign design;
    design.designType = std::move(type);
    design.supplyVolts = volts;
    design.pulseSeconds = seconds;
    design.tolerancePercent = tolerance;
    return design;
  }

  MonostableDesign Computed(std::string type, float volts, float seconds, float tolerance) {
    MonostableDesign design = Entered(std::move(type), volts, seconds, tolerance);
    ComputeComponents(console, design);
    return design;
  }

  // Cells in bright white on blue read as 'W', so a row wholly in the dialog's colours is eighty
  // of them.
  std::string Colours(int row) const {
    return ColourRow(machine.screen(), row, {{platform::MakeAttribute(15, 1, false), 'W'}});
  }

  // Must stay declared before console, which is constructed from it; members are initialised in
  // declaration order.
  platform::MemoryMachine machine;
  console::Console console{machine};
};

// The timing resistance matches seconds / (0.7 * capacitor): 0.001 / (0.7 * 1e-7) is about
// 14285.71, and 15000 is the nearest 5 % value, 13000 being further away. The collector resistance
// is 12 V / 0.001 A, a hair under 12000 in single precision.
TEST_F(ComputeComponentsTest, WorkedExample) {
  const MonostableDesign design = Computed("N", 12, 0.001f, 5);
  EXPECT_EQ(design.timingCapacitor, 1e-7f);
  EXPECT_EQ(design.supplyVolts, 12.0f);
  EXPECT_EQ(design.transistorPart, "2N5089");
  EXPECT_EQ(design.collectorCurrent, 0.001f);
  EXPECT_EQ(design.isPnp, 0.0f);
  EXPECT_EQ(design.timingResistance, 14285.71484375f);
  EXPECT_EQ(design.collectorResistance, 11999.9990234375f);
  EXPECT_EQ(design.standardCollectorResistor, 12000.0f);
  EXPECT_EQ(design.standardTimingResistor, 15000.0f);
}

// Upper bounds belong to the lower band: 1e-7 s still takes 1e-10 F, and the next step up takes
// 1e-9 F. The resistance then drops tenfold, from about 1428.57 to 142.86 ohms.
TEST_F(ComputeComponentsTest, CapacitorBandsAndTimingResistance) {
  struct Band {
    float seconds;
    float capacitor;
    float timingResistance;
  };
  const std::array<Band, 12> kBands{{
      {1e-9f, 1e-10f, 14.285714149475098f},
      {1e-7f, 1e-10f, 1428.5714111328125f},  // on a bound: the band below
      {1.000001e-7f, 1e-9f, 142.8572998046875f},
      {1e-5f, 1e-9f, 14285.71484375f},  // the band two decades wide
      {2e-5f, 1e-8f, 2857.142822265625f},
      {1e-4f, 1e-8f, 14285.7138671875f},
      {1e-2f, 1e-6f, 14285.7138671875f},
      {0.1f, 1e-5f, 14285.71484375f},
      {1, 1e-4f, 14285.71484375f},
      {10, 1e-3f, 14285.7138671875f},
      {10.00001f, 1e-2f, 1428.5728759765625f},
      {100000, 1e-2f, 14285715},
  }};
  for (const Band& band : kBands) {
    const MonostableDesign design = Computed("N", 12, band.seconds, 1);
    EXPECT_EQ(design.timingCapacitor, band.capacitor) << band.seconds;
    EXPECT_EQ(design.timingResistance, band.timingResistance) << band.seconds;
  }
}

TEST_F(ComputeComponentsTest, ToleranceChoosesTheValueFileByExactEquality) {
  // 11 V gives 10999.999 ohms and 0.001 s 14285.71 ohms; the pair of nearest
  // values tells the three files apart.
  struct Choice {
    float tolerance;
    float collector;
    float timing;
  };
  // Neither column is enough alone: 1 and 5 share the collector value, 5 and 10 the timing value.
  // Tolerances other than exactly 5 or 10, even 5.5 and -5, give the same pair as 1.
  constexpr std::array<Choice, 7> kChoices{{
      {1, 11000, 14300},
      {5, 11000, 15000},
      {10, 10000, 15000},
      {0, 11000, 14300},
      {2, 11000, 14300},
      {5.5f, 11000, 14300},
      {-5, 11000, 14300},
  }};
  for (const Choice& choice : kChoices) {
    const MonostableDesign design = Computed("N", 11, 0.001f, choice.tolerance);
    EXPECT_EQ(design.standardCollectorResistor, choice.collector) << choice.tolerance;
    EXPECT_EQ(design.standardTimingResistor, choice.timing) << choice.tolerance;
  }
}

// The entered -12 is stored back as 12, so the resistances come out positive and equal to those of
// the NPN example.
TEST_F(ComputeComponentsTest, PnpDesignUsesTheSupplyMagnitude) {
  const MonostableDesign design = Computed("P", -12, 0.001f, 5);
  EXPECT_EQ(design.supplyVolts, 12.0f);
  EXPECT_EQ(design.transistorPart, "2N5087");
  EXPECT_EQ(design.isPnp, 1.0f);
  EXPECT_EQ(design.collectorResistance, 11999.9990234375f);
  EXPECT_EQ(design.standardCollectorResistor, 12000.0f);
}

// The notice is 16 characters, centred as 31 + 16 + 33 = 80, so it starts in column 32. Every
// other row must be blank yet keep the dialog's colours.
TEST_F(ComputeComponentsTest, ShowsTheNoticeAloneOnTheClearedScreen) {
  Computed("N", 12, 0.001f, 5);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(Colours(row), std::string(80, 'W')) << row;
    const std::string text = row == 12
                                 ? std::string(31, ' ') + "COMPUTING VALUES" + std::string(33, ' ')
                                 : std::string(80, ' ');
    EXPECT_EQ(TextRow(machine.screen(), row), text) << row;
  }
}

// A drive with an empty KELVORAN folder: opening a value file would create it.
struct EmptyDrive {
  EmptyDrive() { fs::create_directory(folder.path() / "KELVORAN"); }
  TemporaryFolder folder;
};

// EmptyDrive has to come first in the base list: bases are constructed in that order, and the
// folder must exist before its path is handed to ComputeComponentsTest. It also outlives the
// machine on destruction.
class StartOverTest : protected EmptyDrive, public ComputeComponentsTest {
 protected:
  StartOverTest() : ComputeComponentsTest(folder.path()) {}
};

TEST_F(StartOverTest, TouchesNothing) {
  // A negative supply makes a skipped computation visible, since a normal run would replace -12
  // with 12.
  MonostableDesign design = Entered("P", -12, 0.001f, 5);
  design.startOver = "TRUE";
  const std::string before = ScreenDump(machine.screen());
  ComputeComponents(console, design);
  EXPECT_EQ(ScreenDump(machine.screen()), before);
  EXPECT_EQ(design.supplyVolts, -12.0f);
  EXPECT_EQ(design.timingCapacitor, 0.0f);
  EXPECT_EQ(design.transistorPart, "");
  EXPECT_EQ(design.timingResistance, 0.0f);
  EXPECT_EQ(design.standardTimingResistor, 0.0f);
  // Still empty means that no value file was opened, as opening one would have created it.
  EXPECT_TRUE(fs::is_empty(folder.path() / "KELVORAN"));
}

}  // namespace
}  // namespace kelvoran::testing
