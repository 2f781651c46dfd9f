// The finished design screen in a terminal without pixel graphics (libvterm):
// the braille fallback with every label and result at its cell.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "e2e/e2e_fixture.h"
#include "platform/palette.h"

namespace kelvoran::testing {
namespace {

struct Label {
  int row;
  int column;
  std::string_view text;
};

constexpr Label kSchematicLabels[] = {
    {18, 48, "Trigger"}, {4, 24, "+Vcc"}, {7, 66, "R3"}, {15, 66, "Q2"}, {15, 28, "Q1"},
    {9, 38, "C1"},       {11, 72, "Out"}, {7, 46, "R2"}, {7, 28, "R1"},  {15, 41, "R4"},
};

// The component names stand left of the panel's divider, the values right of it.
constexpr Label kResults[] = {
    {1, 20, "ZEFT - TRANSISTOR MONOSTABLE MULTIVIBRATOR"},
    {3, 3, "Q1"},
    {3, 11, "2N5089"},
    {4, 3, "Q2"},
    {4, 11, "2N5089"},
    {5, 3, "R1"},
    {5, 10, " 12 K\u03A9"},
    {6, 3, "R2"},
    {6, 10, " 15 K\u03A9"},
    {7, 3, "R3"},
    {7, 10, " 12 K\u03A9"},
    {8, 3, "R4"},
    {8, 10, " 12 K\u03A9"},
    {9, 3, "C1"},
    {9, 10, " .1 uf"},
    {10, 3, "Vcc"},
    {10, 10, " 12 Volts"},
    {11, 3, "Time"},
    {11, 10, " .001 Sec"},
    {24, 5, "Trigger pulse should be no longer then 10% of the output pulse duration."},
    {28, 25, "Do you wish to do another Y/N"},
};

class DesignScreenOnPty : public ::testing::Test {
 protected:
  // The cells from (row, column) on, as UTF-8.
  std::string Cells(int row, int column, std::size_t count) const {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
      text += Utf8(terminal.screen().Character(row, column + static_cast<int>(i)));
    return text;
  }
  bool Braille(int row, int column) const {
    const char32_t c = terminal.screen().Character(row, column);
    return c > 0x2800 && c <= 0x28FF;
  }

  PtyTerminal terminal{KELVORAN_BINARY, {.rows = 30, .columns = 80}};
};

TEST_F(DesignScreenOnPty, ShowsSchematicLabelsAndResultsInTheBrailleFallback) {
  ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
  terminal.Send("\rN\r12\r0.001\r5\r");
  ASSERT_TRUE(terminal.WaitForText("Do you wish to do another Y/N")) << terminal.ScreenDump();

  for (const Label& label : kSchematicLabels) {
    EXPECT_EQ(Cells(label.row, label.column, label.text.size()), label.text)
        << label.row << "," << label.column;
    EXPECT_EQ(terminal.screen().Foreground(label.row, label.column), platform::PaletteRgb(15));
    EXPECT_EQ(terminal.screen().Background(label.row, label.column), platform::PaletteRgb(0));
  }
  for (const Label& label : kResults) {
    // Cells are counted in characters, not UTF-8 bytes.
    std::size_t length = 0;
    for (const char byte : label.text) length += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    EXPECT_EQ(Cells(label.row, label.column, length), label.text)
        << label.row << "," << label.column;
    // A blank shows no foreground; the first character after it does.
    const int first = label.text.front() == ' ' ? label.column + 1 : label.column;
    EXPECT_EQ(terminal.screen().Foreground(label.row, first), platform::PaletteRgb(14));
  }

  // The frame's blue inside, black outside it.
  EXPECT_EQ(terminal.screen().Background(26, 40), platform::PaletteRgb(1));
  EXPECT_EQ(terminal.screen().Background(30, 40), platform::PaletteRgb(0));
  // Strokes: the supply rail along row 4, the frame's left edge, both transistors.
  for (int column = 32; column <= 62; ++column) EXPECT_TRUE(Braille(4, column)) << column;
  for (int row = 13; row <= 27; ++row) EXPECT_TRUE(Braille(row, 1)) << row;
  EXPECT_TRUE(Braille(14, 29));
  EXPECT_TRUE(Braille(14, 66));
}

}  // namespace
}  // namespace kelvoran::testing
