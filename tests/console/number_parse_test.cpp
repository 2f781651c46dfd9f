#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/number_parse.h"
#include "support/console_fixture.h"

namespace kelvoran::testing {
namespace {

using console::ParseNumber;
using console::StoreSingle;

struct ParseCase {
  const char* text;
  double value;
};

constexpr ParseCase kParseCases[] = {
    // Leading blanks, tabs and line feeds; the rest of the text is ignored.
    {"  5", 5},
    {"\t\n 3", 3},
    {"12V", 12},
    {"V12", 0},
    {"", 0},
    {"abc", 0},
    {"-", 0},
    {".", 0},
    // Blanks, tabs, line feeds and carriage returns anywhere inside.
    {"1 2", 12},
    {"1 2 . 5", 12.5},
    {"- 5", -5},
    {"\r5", 5},
    {"1\r2\n3\t4", 1234},
    {"1e 3", 1000},
    // Sign, point and exponent.
    {"+7", 7},
    {".5", 0.5},
    {"-0.75", -0.75},
    {"1e-3", 0.001},
    {"1E+2", 100},
    {"1D2", 100},
    {"1d-2", 0.01},
    {"12E", 12},
    {"12E-", 12},
    {"1.2.3", 1.2},
    {"5-2", 5},
    {"+-5", 0},
    {"1.5E3.2", 1500},
    {"0E999999", 0},
    {"1E-400", 0},
    {"2E-324", 0},
    {"1.7976931348623157E308", DBL_MAX},
    // Ampersand forms: 16-bit, then 32-bit signed results.
    {"&H10", 16},
    {"&hff", 255},
    {"&HFFFF", -1},
    {"&H8000", -32768},
    {"&H7FFF", 32767},
    {"&H10000", 65536},
    {"&HFFFFFFFF", -1},
    {"&H80000000", -2147483648.0},
    {"&O17", 15},
    {"&o17", 15},
    {"&17", 15},
    {"&177777", -1},
    {"&18", 1},
    {"&H1G", 1},
    {"&H", 0},
    {"& H10", 0},
    {"  &H10", 16},
    // Type marks that fit.
    {"10%", 10},
    {"10 %", 10},
    {"-32768%", -32768},
    {"32767%", 32767},
    {"2147483647&", 2147483647},
    {"-2147483648&", -2147483648.0},
    {"2.5!", 2.5},
    {"2.5#", 2.5},
    {"1E3#", 1000},
    {"1.2345@", 1.2345},
    {"%", 0},
};

TEST(ParseNumber, Values) {
  for (const ParseCase& c : kParseCases) {
    EXPECT_EQ(ParseNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

struct ErrorCase {
  const char* text;
  int error;
};

constexpr ErrorCase kErrorCases[] = {
    {"2.5%", 13}, {"32768%", 13},      {"-32769%", 13}, {"1E2%", 13},         {"12E%", 13},
    {"1.%", 13},  {"2147483648&", 13}, {"1.5&", 13},    {"1.23456@", 13},     {"1E2@", 13},
    {"1E400", 6}, {"-1E400", 6},       {"1.8E308", 6},  {"1E99999999999", 6}, {"&H100000000", 6},
};

TEST(ParseNumber, Errors) {
  for (const ErrorCase& c : kErrorCases) {
    EXPECT_EQ(ErrorNumberOf([&] { ParseNumber(c.text); }), c.error) << '"' << c.text << '"';
  }
}

TEST(ParseNumber, WorksFromNineteenSignificantDigits) {
  // 4611686018452670976 lies exactly halfway between two doubles; the digit
  // behind it would tip the rounding up, but only 19 digits are used, so the
  // tie goes to the even neighbour below.
  EXPECT_EQ(ParseNumber("4611686018452670976.1"), 4611686018452670464.0);
  EXPECT_EQ(std::strtod("4611686018452670976.1", nullptr), 4611686018452671488.0);
  // Digits beyond the nineteenth still count for the magnitude.
  EXPECT_EQ(ParseNumber("12345678901234567890123"), 1234567890123456789e4);
  EXPECT_EQ(ParseNumber("0.000123456789012345678999"), 1.234567890123456789e-4);
  EXPECT_EQ(ErrorNumberOf([] { ParseNumber(std::string(400, '9')); }), 6);
}

TEST(StoreSingle, RoundsToTheNearestSingleAndOverflowsBeyondItsRange) {
  EXPECT_EQ(StoreSingle(0.001), 0.001f);
  EXPECT_EQ(StoreSingle(1e-9), 1e-9f);
  EXPECT_EQ(StoreSingle(-3.4028235e38), -FLT_MAX);
  EXPECT_EQ(StoreSingle(1e-50), 0.0f);
  // From half a unit above the largest single on, the value rounds to infinity.
  EXPECT_EQ(StoreSingle(0x1.fffffefffffffp127), FLT_MAX);
  EXPECT_EQ(ErrorNumberOf([] { StoreSingle(0x1.ffffffp127); }), 6);
  EXPECT_EQ(ErrorNumberOf([] { StoreSingle(1e39); }), 6);
  EXPECT_EQ(ErrorNumberOf([] { StoreSingle(-1e39); }), 6);
}

}  // namespace
}  // namespace kelvoran::testing
