// The finished design screen in a terminal without pixel graphics (libvterm):
// the braille fallback with every label and result at its cell.
#include <gtest/gtest.h>
#include <array>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "e2e/in_memory_design_screen.h"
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

  // Types the keys at the title and waits until every cell of the terminal
  // shows what the in-memory design screen shows for them in the braille
  // fallback: nothing but the check's lines is new on the screen.
  ::testing::AssertionResult EnteredAsInMemory(std::string_view keys) {
    const auto frame = InMemoryFallbackFrame(keys);
    if (!terminal.WaitUntil([&] { return TitleShown(terminal); })) {
      return ::testing::AssertionFailure() << "no title:\n" << terminal.ScreenDump();
    }
    terminal.Send(keys);
    return ComesToShow(terminal, frame);
  }

  PtyTerminal terminal{KELVORAN_BINARY, {.rows = 30, .columns = 80}};
};

TEST_F(DesignScreenOnPty, ShowsSchematicLabelsAndResultsInTheBrailleFallback) {
  ASSERT_TRUE(EnteredAsInMemory("\rN\r12\r0.001\r5\r"));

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

// The design check's lines from row 19, column 5, in the rows around the
// trigger note: the expected pulse and the notes after it in white, the
// findings in light red, each on black.
void ExpectCheckLines(const PtyTerminal& terminal, const std::vector<std::string_view>& lines,
                      std::size_t whiteLines) {
  constexpr std::array<int, 8> kRows{19, 20, 21, 22, 23, 25, 26, 27};
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const int row = kRows.at(index);
    const std::string_view line = lines[index];
    EXPECT_EQ(terminal.screen().Text(row, 5, static_cast<int>(line.size())), line) << row;
    const platform::Rgb colour = platform::PaletteRgb(index < whiteLines ? 15 : 12);
    for (int column = 5; column < 5 + static_cast<int>(line.size()); ++column) {
      if (line[static_cast<std::size_t>(column - 5)] != ' ') {
        EXPECT_EQ(terminal.screen().Foreground(row, column), colour) << row << "," << column;
      }
      EXPECT_EQ(terminal.screen().Background(row, column), platform::PaletteRgb(0))
          << row << "," << column;
    }
  }
}

TEST_F(DesignScreenOnPty, WorkedExampleShowsTheExpectedPulseAndTheBaseRemedy) {
  ASSERT_TRUE(EnteredAsInMemory("\rN\r12\r0.001\r5\r"));
  constexpr std::string_view kBaseLine =
      "Q2 base reverse 11.3 V, rated 3 V: 1N4148 cathode to base, 10K B-E";

  // The band and the closer R2 under the expected pulse, then the recovery.
  ExpectCheckLines(terminal,
                   {"Expected pulse with these parts: .0011 Sec (+10%)",
                    "Worst case 910 us to 1.3 ms: R2 +/-5%, C1 +/-10%, 0 to 70 C",
                    "R2 13K from the same series instead gives 953 us (-5%)",
                    "C1 recharges 6.93 ms after a pulse: trigger at most once every 8.23 ms",
                    kBaseLine, "C1 works at 10.7 V: use a capacitor rated 16 V or more"},
                   4);
  // No finding but these.
  EXPECT_EQ(terminal.screen().Text(26, 5, 74), std::string(74, ' '));
}

TEST_F(DesignScreenOnPty, PnpAtEightyVoltsShowsEveryFinding) {
  ASSERT_TRUE(EnteredAsInMemory("\rP\r-80\r1\r5\r"));
  constexpr std::string_view kCapacitorLine =
      "C1 works at 78.7 V, reversed 1.2 V: bipolar electrolytic, 100 V or more";

  // Seven findings leave two rows for the notes: the band joins the
  // expected pulse's line, the recovery keeps its own. 13K or 16K, the
  // neighbours of 15K, would both come further from the asked pulse, so no
  // closer R2.
  ExpectCheckLines(
      terminal,
      {"Expected pulse with these parts: 1.05 Sec (+5%), worst -22..+34%",
       "C1 recharges 51.7 s after a pulse: trigger at most once every 53 s",
       "Q2 base reverse 79.3 V, rated 5 V: 1N4148 anode to base, 1.2K B-E",
       "Q1 C-E 80.0 V, C-B 80.0 V; 2N3906 rated 40, 40 V: use 2N5401 for both",
       "Q2 C-E 40.3 V, C-B 40.7 V; 2N3906 rated 40, 40 V: use 2N5401 for both",
       "R2 dissipates 0.90 W over the pulse, 0.41 W at rest: use 1 W or more",
       "C1 leaks up to 236 uA: 884 ms then; buy one leaking under 45.8 uA", kCapacitorLine},
      2);
  EXPECT_EQ(terminal.screen().Text(24, 5, 72),
            "Trigger pulse should be no longer then 10% of the output pulse duration.");
}

}  // namespace
}  // namespace kelvoran::testing
