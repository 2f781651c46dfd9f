#include "design/resistor_table.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "support/console_fixture.h"
#include "support/temporary_folder.h"

namespace kelvoran::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPath = "C:\\KELVORAN\\5RESARY.DAT";

// A drive folder with one value file the test fills in.
class ResistorTableTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(folder.path() / "KELVORAN"); }
  fs::path ValueFile() const { return folder.path() / "KELVORAN" / "5RESARY.DAT"; }
  void Holding(std::vector<double> values) { WriteValueFile(ValueFile(), values); }

  float Nearest(float target) {
    ResistorTable table = OpenResistorTable(console, kPath);
    return NearestStandardValue(table, target);
  }
  std::optional<int> NearestError(float target) {
    return ErrorNumberOf([&] { Nearest(target); });
  }

  static int OpenDescriptors() {
    return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
  }

  TemporaryFolder folder;
  platform::MemoryMachine machine{folder.path()};
  console::Console console{machine};
};

TEST_F(ResistorTableTest, NearestValueTiesGoToTheLowerAndEqualValuesAreFound) {
  Holding({100, 150, 220});
  struct Lookup {
    float target;
    float nearest;
  };
  constexpr std::array<Lookup, 7> kLookups{{
      {125, 100},  // 25 either way
      {126, 150},
      {124, 100},
      {150, 150},  // the scan passes 150, stops at 220 and steps back
      {100, 100},
      {219.9f, 220},
      {185, 150},  // 35 either way
  }};
  for (const Lookup& lookup : kLookups) {
    EXPECT_EQ(Nearest(lookup.target), lookup.nearest) << lookup.target;
  }
}

TEST_F(ResistorTableTest, TargetsOutsideTheFileEndTheProgram) {
  Holding({100, 150, 220});
  EXPECT_EQ(NearestError(99.5f), 63);  // the step back asks for record 0
  EXPECT_EQ(NearestError(220), 62);    // no value above the target
  EXPECT_EQ(NearestError(1e9f), 62);
  Holding({});
  EXPECT_EQ(NearestError(125), 62);
}

TEST_F(ResistorTableTest, DistancesUseTheValuesAsSingles) {
  // Stored as the double nearest 10.2, the value converts to the single the
  // target is: equal, so 10.5 stops the scan and the step back finds it.
  Holding({10.0, 10.2, 10.5});
  EXPECT_EQ(Nearest(10.2f), 10.2f);
  // 11999.999 lies nearer 12000 than 11800.
  Holding({11800, 12000, 12100});
  EXPECT_EQ(Nearest(11999.999f), 12000.0f);
  // A damaged record beyond the single range counts as infinitely far.
  Holding({100, 1e300});
  EXPECT_EQ(Nearest(125), 100.0f);
}

TEST_F(ResistorTableTest, RecordsPastTheEndReadAsZeroBytes) {
  // 8 whole bytes, then a record cut off after its three low-order bytes.
  const double cut = std::bit_cast<double>(std::uint64_t{0x4059'0000'00AB'CDEF});
  WriteBytes(ValueFile(), LittleEndianBytes(100) + LittleEndianBytes(cut).substr(0, 3));
  ResistorTable table = OpenResistorTable(console, kPath);
  EXPECT_EQ(ReadTableValue(table, 1), 100.0);
  EXPECT_EQ(ReadTableValue(table, 2), std::bit_cast<double>(std::uint64_t{0xABCDEF}));
  EXPECT_EQ(ReadTableValue(table, 3), 0.0);
  EXPECT_EQ(ReadTableValue(table, 1000000), 0.0);
  EXPECT_EQ(ReadTableValue(table, std::numeric_limits<std::int64_t>::max()), 0.0);
  EXPECT_EQ(ReadTableValue(table, std::int64_t{1} << 61 | 1),
            0.0);  // wraps to offset 0 unless guarded
  EXPECT_EQ(ErrorNumberOf([&] { ReadTableValue(table, 0); }), 63);
  EXPECT_EQ(ErrorNumberOf([&] { ReadTableValue(table, -1); }), 63);
  // The cut-off record is a value of the file (a tiny one), then the file ends.
  EXPECT_EQ(ErrorNumberOf([&] { NearestStandardValue(table, 125); }), 62);
  CloseResistorTable(table);
  EXPECT_FALSE(table.file.isOpen());
}

class RoundToStandardValuesTest : public ResistorTableTest {
 protected:
  platform::MemoryMachine machine{folder.path()};
  console::Console console{machine};
  MonostableDesign design;
};

TEST_F(RoundToStandardValuesTest, RoundsBothResistancesFromOneFileAndClosesIt) {
  Holding({100, 150, 220});
  design.collectorResistance = 126;
  design.timingResistance = 125;
  const int before = OpenDescriptors();
  RoundToStandardValues(console, design, kPath);
  EXPECT_EQ(design.standardCollectorResistor, 150.0f);
  EXPECT_EQ(design.standardTimingResistor, 100.0f);
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(RoundToStandardValuesTest, LooksUpTheCollectorResistanceFirstAndClosesOnFailure) {
  Holding({100, 150, 220});
  design.collectorResistance = 50;  // below the first value: 63
  design.timingResistance = 500;    // above the last: would be 62
  const int before = OpenDescriptors();
  EXPECT_EQ(ErrorNumberOf([&] { RoundToStandardValues(console, design, kPath); }), 63);
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(RoundToStandardValuesTest, StartOverOpensNothing) {
  design.startOver = "TRUE";
  design.collectorResistance = 126;
  RoundToStandardValues(console, design, kPath);
  EXPECT_FALSE(fs::exists(ValueFile()));
  EXPECT_EQ(design.standardCollectorResistor, 0.0f);
}

TEST_F(RoundToStandardValuesTest, MissingFileIsLeftEmptyAndHoldsNoValue) {
  design.collectorResistance = 126;
  design.timingResistance = 125;
  EXPECT_EQ(ErrorNumberOf([&] { RoundToStandardValues(console, design, kPath); }), 62);
  ASSERT_TRUE(fs::exists(ValueFile()));
  EXPECT_EQ(fs::file_size(ValueFile()), 0u);
}

}  // namespace
}  // namespace kelvoran::testing
