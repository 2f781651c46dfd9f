/*
 * Checks three binary files of resistor values, one per series, against facts written out here.
 * ReadValues turns a file into doubles without the program's own reader. A parameterised test
 * checks the shape of each file: its size, its ends, its order and its count per decade. A plain
 * test then looks for chosen values that tell one series from another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace kelvoran::testing {
namespace {

const std::filesystem::path kValueFolder = std::filesystem::path(KELVORAN_DRIVE_DIR) / "KELVORAN";

// The file's records decoded here byte by byte, independently of the program.
std::vector<double> ReadValues(const std::string& name) {
  // A file that cannot be opened yields no bytes, and 0 % 8 passes the size check, so a missing
  // file shows up as an empty vector that the caller must test for.
  std::ifstream in(kValueFolder / name, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(bytes.size() % 8, 0u) << name;
  std::vector<double> values;
  for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
      // The lowest byte comes first. 10.0 is 0x4024000000000000, so its byte 7 is 0x40 and lands
      // in bits 56 to 63. Without the cast through unsigned char, a byte of 0x80 or more could
      // sign-extend and set every bit above it.
      bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    values.push_back(std::bit_cast<double>(bits));
  }
  return values;
}

// Compares exactly, so a value one bit away from the expected double counts as missing.
bool Holds(const std::vector<double>& values, double value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

struct ValueFileCase {
  const char* name;
  std::size_t valuesPerDecade;
  double last;
};

// GoogleTest finds this by argument-dependent lookup and shows the file name for a failed case
// instead of the raw bytes of the struct.
void PrintTo(const ValueFileCase& file, std::ostream* out) {
  *out << file.name;
}

class ValueFiles : public ::testing::TestWithParam<ValueFileCase> {};

TEST_P(ValueFiles, SpanTenOhmsToTwentyTwoMegohmsAscendingWithAWholeSeriesInEveryDecade) {
  const ValueFileCase& file = GetParam();
  const std::vector<double> values = ReadValues(file.name);
  // Must be an ASSERT: front() and back() below are undefined on an empty vector.
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(std::filesystem::file_size(kValueFolder / file.name), values.size() * 8);
  EXPECT_EQ(values.front(), 10.0);
  EXPECT_EQ(values.back(), file.last);
  EXPECT_GE(values.back(), 22e6);
  EXPECT_LT(values[values.size() - 2], 22e6);  // the last is the first at or above 22 megohms
  // With less_equal an equal neighbour counts as out of order, so a repeated value fails too.
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end(), std::less_equal<>()));
  // Six passes, from 10 up to 1e6. The decade from 1e7 is left out because the files stop partway
  // through it.
  for (double decade = 10; decade < 1e7; decade *= 10) {
    const auto count = std::count_if(values.begin(), values.end(),
                                     [&](double v) { return v >= decade && v < decade * 10; });
    EXPECT_EQ(static_cast<std::size_t>(count), file.valuesPerDecade) << "decade " << decade;
    EXPECT_TRUE(Holds(values, decade)) << decade;
  }
}

INSTANTIATE_TEST_SUITE_P(Series, ValueFiles,
                         ::testing::Values(ValueFileCase{"1RESARY.DAT", 96, 22.1e6},
                                           ValueFileCase{"5RESARY.DAT", 24, 22e6},
                                           ValueFileCase{"10RESARY.DAT", 12, 22e6}),
                         [](const auto& info) {
                           // The first character alone cannot tell 10RESARY.DAT from 1RESARY.DAT,
                           // so two are compared. The file name itself would not do as a test name
                           // because of its dot.
                           return std::string(info.param.name).substr(0, 2) == "10" ? "E12"
                                  : info.param.name[0] == '5'                       ? "E24"
                                                                                    : "E96";
                         });

TEST(ValueFiles, HoldTheSeriesValuesAsTheDoublesNearestTheirDecimals) {
  const std::vector<double> e96 = ReadValues("1RESARY.DAT");
  const std::vector<double> e24 = ReadValues("5RESARY.DAT");
  const std::vector<double> e12 = ReadValues("10RESARY.DAT");
  // Six full decades plus the start of the seventh: 6 * 96 + 34 = 610, 6 * 24 + 9 = 153 and 6 * 12
  // + 5 = 77.
  EXPECT_EQ(e96.size(), 610u);
  EXPECT_EQ(e24.size(), 153u);
  EXPECT_EQ(e12.size(), 77u);

  for (double v : {11000.0, 12000.0, 13000.0, 15000.0, 9.1e6, 91.0})
    EXPECT_TRUE(Holds(e24, v)) << v;
  EXPECT_FALSE(Holds(e24, 14000.0));
  for (double v : {11800.0, 12100.0, 10.2, 97.6, 4.99e6, 3.01e5}) {
    EXPECT_TRUE(Holds(e96, v)) << v;
  }
  // 12000 belongs to the two coarser series, while this one steps from 11800 to 12100, so a file
  // with the wrong series in it fails here.
  EXPECT_FALSE(Holds(e96, 12000.0));
  for (double v : {12000.0, 8.2e6, 56.0}) EXPECT_TRUE(Holds(e12, v)) << v;
  EXPECT_FALSE(Holds(e12, 11000.0));

  // 10.7 is not a binary fraction, and the mantissa times its decade misses
  // the double nearest it; the file holds the nearest.
  EXPECT_EQ(e96[3], 10.7);
  EXPECT_NE(e96[3], 1.07 * 10);
}

}  // namespace
}  // namespace kelvoran::testing
