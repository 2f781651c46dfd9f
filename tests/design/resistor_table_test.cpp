#include "design/resistor_table.h"

#include <gtest/gtest.h>

#include <algorithm>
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
}

// A record that is not a resistance is a damaged file, never a value: 13.
TEST_F(ResistorTableTest, DamagedRecordsOnTheWayEndTheProgram) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Damage {
    const char* name;
    std::vector<double> values;
  };
  const Damage kDamages[] = {
      {"NaN before the needed value", {100, nan, 150}},
      {"negative", {-11000, 150}},
      {"zero", {0, 100, 150}},
      {"infinity", {100, infinity}},
      {"beyond the single range", {100, 1e300}},
      {"below the single range", {1e-300, 150}},
      {"out of order", {120, 110, 150}},
  };
  for (const Damage& damage : kDamages) {
    Holding(damage.values);
    EXPECT_EQ(NearestError(125), 13) << damage.name;
  }
  WriteBytes(ValueFile(), "R1 = 12000 ohms, R2 = 15000 ohms\n");
  EXPECT_EQ(NearestError(12000), 13) << "a text file";
  // A damaged record past the one needed is never read.
  Holding({100, 150, nan});
  EXPECT_EQ(Nearest(125), 100.0f);
}

// The lookup a design can do without answers 0 where the other one ends the
// program, and the nearest value it reaches where the file ends after it.
TEST_F(ResistorTableTest, LookupThatMayFailGivesNothingInstead) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<double> values;
    float target;
    float nearest;
  };
  const Case kCases[] = {
      {{100, 150, 220}, 126, 150},
      {{100, 150, 220}, 1e9f, 220},  // past the last value: the last
      {{100, 150, 220}, 99, 0},      // before the first
      {{100, nan, 220}, 200, 0},     // damaged before the target
      {{100, 150, nan}, 126, 150},   // damaged past it
      {{}, 126, 0},
  };
  for (const Case& entry : kCases) {
    Holding(entry.values);
    ResistorTable table = OpenResistorTable(console, kPath);
    EXPECT_EQ(NearestValueIfSound(ReadSeriesValues(table), entry.target), entry.nearest)
        << entry.target;
  }
}

TEST_F(ResistorTableTest, FilesOfMoreThan2To24RecordsAreRefusedAtOnce) {
  constexpr std::uintmax_t kLimit = std::uintmax_t{8} << 24;
  Holding({});
  fs::resize_file(ValueFile(), kLimit);  // sparse: every record 0.0
  EXPECT_EQ(NearestError(125), 13);      // opened, and the first record is damaged
  fs::resize_file(ValueFile(), kLimit + 1);
  EXPECT_EQ(NearestError(125), 63);
  fs::resize_file(ValueFile(), std::uintmax_t{1} << 40);
  EXPECT_EQ(NearestError(125), 63);
}

// Values 10, 11, 12, ... over several blocks of the reads: each lookup near
// a block's edge finds what the plain definition over the values gives.
TEST_F(ResistorTableTest, LookupsAcrossBlockEdgesFindTheNearestValue) {
  std::vector<double> values;
  values.reserve(5000);
  for (int i = 0; i < 5000; ++i) values.push_back(10 + i + (i % 3) * 0.25);
  Holding(values);
  for (int record : {1, 2, 2047, 2048, 2049, 2050, 4095, 4096, 4097, 4999}) {
    for (double offset : {-0.375, 0.0, 0.125, 0.625}) {
      const auto target = static_cast<float>(values[static_cast<std::size_t>(record) - 1] + offset);
      const auto above = std::find_if(values.begin(), values.end(),
                                      [&](double v) { return static_cast<float>(v) > target; });
      if (above == values.begin() || above == values.end()) continue;
      const auto up = static_cast<float>(*above);
      const auto down = static_cast<float>(*(above - 1));
      const float expected = up - target < target - down ? up : down;
      EXPECT_EQ(Nearest(target), expected) << "near record " << record << ", target " << target;
    }
  }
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
  // The lookup reads the cut-off record as a value too: a tiny one after 100,
  // so the file is damaged.
  EXPECT_EQ(ErrorNumberOf([&] { NearestStandardValue(table, 125); }), 13);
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

// While the file is open it also gives its series' values, for the design
// check's closer R2; a file damaged past the values the design needs costs
// only the values from the damage on.
TEST_F(RoundToStandardValuesTest, ReadsTheSeriesWhileTheFileIsOpen) {
  design.collectorResistance = 12000;
  design.timingResistance = 14285.71f;
  Holding({11000, 12000, 13000, 15000, 16000});
  const SeriesValues whole = RoundToStandardValues(console, design, kPath);
  EXPECT_EQ(design.standardTimingResistor, 15000.0f);
  EXPECT_EQ(whole.values, (std::vector<float>{11000, 12000, 13000, 15000, 16000}));
  EXPECT_FALSE(whole.cutShort);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  Holding({13000, 15000, 16000, nan, 20000});
  design.collectorResistance = 14000;
  const SeriesValues damaged = RoundToStandardValues(console, design, kPath);
  EXPECT_EQ(damaged.values, (std::vector<float>{13000, 15000, 16000}));
  EXPECT_TRUE(damaged.cutShort);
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
