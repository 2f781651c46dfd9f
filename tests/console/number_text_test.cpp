/*
 * Checks the text a single-precision number turns into and how the console prints it. One
 * table-driven test prints each value on a blanked row, then reads back the row and the cursor.
 * Another probes the right edge of the screen. The remaining tests call FormatNumber directly,
 * whose result carries the sign position in front but no trailing blank.
 */
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>

#include "console/number_text.h"
#include "support/console_fixture.h"

namespace kelvoran::testing {
namespace {

using console::FormatNumber;

// The first character of text is the sign position: a blank, or a minus for negative values. Plain
// notation holds up to seven digits on either side of the point, so 1e-07 stays plain while
// 1.5e-07, needing eight places, takes an exponent.
struct PrintedNumber {
  float value;
  const char* text;
};

// The number text is written with one blank behind it.
constexpr PrintedNumber kPrintedNumbers[] = {
    {1500.0f, " 1500 "},
    {0.001f, " .001 "},
    {1e-05f, " .00001 "},
    {1.2e-05f, " .000012 "},
    {1e-07f, " .0000001 "},
    {1.5e-07f, " 1.5E-07 "},
    {1e-08f, " 1E-08 "},
    {1e-10f, " 1E-10 "},
    {4.7f, " 4.7 "},
    {0.5f, " .5 "},
    {0.0f, " 0 "},
    {-12.0f, "-12 "},
    {-0.75f, "-.75 "},
    {1234567.0f, " 1234567 "},
    {12345678.0f, " 1.234568E+07 "},
    {12345665.0f, " 1.234567E+07 "},  // exactly halfway: up, not to even
    {22100000.0f, " 2.21E+07 "},
    {10000000.0f, " 1E+07 "},
    {123456.78f, " 123456.8 "},
    {0.1234567f, " .1234567 "},
    {0.01234567f, " 1.234567E-02 "},
    {0.99900007f, " .9990001 "},
};

using PrintNumberTest = ConsoleTest;

TEST_F(PrintNumberTest, WritesTheNumberTextAndOneBlank) {
  for (const PrintedNumber& printed : kPrintedNumbers) {
    SCOPED_TRACE(printed.text);
    console.Locate(3, 1);
    // Eighty blanks clear what the previous value left on the row. They also move the cursor,
    // hence the second Locate.
    console.PrintText(std::string(80, ' '));
    console.Locate(3, 1);
    console.PrintNumber(printed.value);
    const std::string text = printed.text;
    EXPECT_EQ(Row(3), text + std::string(80 - text.size(), ' '));
    EXPECT_EQ(console.cursorRow(), 3);
    // " 1500 " is six characters, so the cursor ends in column 7.
    EXPECT_EQ(console.cursorColumn(), static_cast<int>(text.size()) + 1);
  }
}

// An item is never split here: from column 77 the whole text moves down and row 5 stays blank.
TEST_F(PrintNumberTest, ItemThatDoesNotFitStartsOnTheNextRow) {
  console.SetColor(14, 1);
  console.Locate(5, 77);
  console.PrintNumber(4.7f);  // five cells, four left
  EXPECT_EQ(Row(5), std::string(80, ' '));
  EXPECT_EQ(Row(6).substr(0, 6), " 4.7  ");
  // Background 1 in the high four bits and foreground 14 in the low four give 0x1E.
  EXPECT_EQ(Cell(6, 1).attribute, 0x1E);
  EXPECT_EQ(console.cursorColumn(), 6);

  console.Locate(8, 76);
  console.PrintNumber(4.7f);  // exactly fits
  EXPECT_EQ(Row(8).substr(75), " 4.7 ");
  EXPECT_EQ(console.cursorRow(), 8);
  // Columns 76 to 80 take the five characters; the cursor then rests one past the last column,
  // still on row 8.
  EXPECT_EQ(console.cursorColumn(), 81);
}

// Negative zero prints without a minus, so the sign bit alone does not decide the character.
TEST(FormatNumber, SignCharacter) {
  EXPECT_EQ(FormatNumber(-0.0f), " 0");
  EXPECT_EQ(FormatNumber(-1e-10f), "-1E-10");
  EXPECT_EQ(FormatNumber(-12345678.0f), "-1.234568E+07");
}

TEST(FormatNumber, RoundsByTheEighthDigitAlone) {
  // 12345665 and 16777215 lie exactly halfway: the eighth digit 5 rounds up
  // where round-half-to-even would keep 1234566.
  EXPECT_EQ(FormatNumber(12345665.0f), " 1.234567E+07");
  // The digits 1677721 are odd, so half-to-even would also give 1677722; only 12345665 tells the
  // two rules apart.
  EXPECT_EQ(FormatNumber(16777215.0f), " 1.677722E+07");
  // The single below 1 is 0.99999994039...: the eighth digit 4 rounds down.
  EXPECT_EQ(FormatNumber(0.99999994f), " .9999999");
  // The singles nearest 0.01 and 1E+11 are 0.0099999997764... and
  // 99999997952: the carry runs out of the first digit.
  EXPECT_EQ(FormatNumber(0.01f), " .01");
  EXPECT_EQ(FormatNumber(1e11f), " 1E+11");
  // Here the eighth digit is 2, so seven nines stay and nothing carries.
  EXPECT_EQ(FormatNumber(99999992.0f), " 9.999999E+07");
}

TEST(FormatNumber, ExtremesOfTheSingleRange) {
  EXPECT_EQ(FormatNumber(3.4028235e38f), " 3.402823E+38");
  EXPECT_EQ(FormatNumber(1.17549435e-38f), " 1.175494E-38");
  EXPECT_EQ(FormatNumber(1.4e-45f), " 1.401298E-45");  // smallest subnormal
  EXPECT_EQ(FormatNumber(-1.4e-45f), "-1.401298E-45");
}

// Infinity keeps its sign, while NaN drops it.
TEST(FormatNumber, InfinitiesAndNaNAreWordsNotDigits) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  EXPECT_EQ(FormatNumber(kInfinity), " Infinity");
  EXPECT_EQ(FormatNumber(-kInfinity), "-Infinity");
  EXPECT_EQ(FormatNumber(std::numeric_limits<float>::quiet_NaN()), " NaN");
  EXPECT_EQ(FormatNumber(-std::numeric_limits<float>::quiet_NaN()), " NaN");
  EXPECT_EQ(FormatNumber(std::bit_cast<float>(0x7F80'0001u)), " NaN");  // signalling
}

}  // namespace
}  // namespace kelvoran::testing
