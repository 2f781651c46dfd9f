#include "design_screen/design_check_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "design_screen/schematic.h"
#include "support/finished_design.h"
#include "support/memory_machine.h"
#include "support/screen_text.h"

namespace kelvoran::testing {
namespace {

using platform::ScreenMemory;

class DesignCheckLines : public ::testing::Test {
 protected:
  // The finished design's schematic, with the panel's yellow and its cursor
  // where the Y/N question leaves them.
  DesignResult Drawn(std::string type, float volts, float seconds, float tolerance) {
    DesignResult result = FinishedResult(std::move(type), volts, seconds, tolerance);
    DrawSchematic(console, result.design);
    console.SetColor(console::colour::kYellow);
    console.Locate(29, 1);
    return result;
  }

  // The check's rows from column 5 as they must read (the expected pulse and
  // the notes after it white, the findings light red), and every other pixel
  // and cell as it was: row 24 keeps the trigger note.
  void ExpectRows(const ScreenMemory& before, const std::vector<std::string>& lines,
                  std::size_t whiteRows) {
    const ScreenMemory& after = machine.screen();
    constexpr std::array<int, 8> kRows{19, 20, 21, 22, 23, 25, 26, 27};
    for (std::size_t index = 0; index < kRows.size(); ++index) {
      const int row = kRows[index];
      // A row beyond the end of lines expects an empty text: last is then 4, no cell is checked
      // for its colour, and the whole width of the row must match the copy.
      const std::string line = index < lines.size() ? lines[index] : "";
      const int first = 5;
      const int last = first + static_cast<int>(line.size()) - 1;
      EXPECT_EQ(TextCells(after, row, first, static_cast<int>(line.size())), line) << row;
      for (int column = first; column <= last; ++column) {
        // The index counts lines, not screen rows: with whiteRows at 4, rows 19 to 22 are white
        // (15) and rows 23 and 25 light red (12).
        EXPECT_EQ(after.cellText(row - 1, column - 1).colour, index < whiteRows ? 15 : 12)
            << row << "," << column;
      }
      // Rows and columns count from 1 and a cell is 8 by 16 pixels. Row 19 is therefore y 288 to
      // 303, and a line of 49 characters from column 5 covers x 32 to 423, which the comparison
      // leaves out.
      for (int y = (row - 1) * 16; y < row * 16; ++y) {
        for (int x = 0; x < ScreenMemory::kWidth; ++x) {
          if (x >= (first - 1) * 8 && x < last * 8) continue;
          // ASSERT leaves ExpectRows at the first wrong pixel, where EXPECT would report a
          // misplaced line pixel by pixel.
          ASSERT_EQ(after.pixel(x, y), before.pixel(x, y)) << x << "," << y;
        }
      }
    }
    for (int y = 0; y < ScreenMemory::kHeight; ++y) {
      // Rows 19 to 27, y 288 to 431, were compared above. Row 24, y 368 to 383, was not, so it is
      // compared here.
      if (y >= 18 * 16 && y < 27 * 16 && (y < 23 * 16 || y >= 24 * 16)) continue;
      for (int x = 0; x < ScreenMemory::kWidth; ++x) {
        ASSERT_EQ(after.pixel(x, y), before.pixel(x, y)) << x << "," << y;
      }
    }
    // The lines are written in other colours and on other rows, so the check has to put back the
    // colour and cursor that Drawn set.
    EXPECT_EQ(console.foreground(), console::colour::kYellow);
    EXPECT_EQ(console.cursorRow(), 29);
    EXPECT_EQ(console.cursorColumn(), 1);
  }

  // The console is built on the machine, and members are initialised in the order of their
  // declaration, so the machine has to come first.
  platform::MemoryMachine machine{KELVORAN_DRIVE_DIR};
  console::Console console{machine};
};

TEST_F(DesignCheckLines, ExpectedPulseThenEveryFinding) {
  struct Case {
    const char* type;
    float volts;
    float seconds;
    float tolerance;
    std::vector<std::string> rows;
    std::size_t whiteRows;
  };
  const Case kCases[] = {
      {"N",
       12,
       0.001f,
       5,
       {"Expected pulse with these parts: .0011 Sec (+10%)",
        "Worst case 910 us to 1.3 ms: R2 +/-5%, C1 +/-10%, 0 to 70 C",
        "R2 13K from the same series instead gives 953 us (-5%)",
        "C1 recharges 6.93 ms after a pulse: trigger at most once every 8.23 ms",
        "Q2 base reverse 11.3 V, rated 3 V: 1N4148 cathode to base, 10K B-E",
        "C1 works at 10.7 V: use a capacitor rated 16 V or more"},
       4},
      // Six findings leave one row: the band moves onto the expected pulse's
      // line, the recovery takes the row; the last lines go below the
      // trigger note.
      {"P",
       -80,
       100,
       5,
       {"Expected pulse with these parts: 105 Sec (+5%), worst -22..+34%",
        "C1 recharges 5166 s after a pulse: trigger at most once every 5300 s",
        "Q2 base reverse 79.3 V, rated 5 V: 1N4148 anode to base, 1.2K B-E",
        "Q1 C-E 80.0 V, C-B 80.0 V; 2N3906 rated 40, 40 V: use 2N5401 for both",
        "Q2 C-E 40.3 V, C-B 40.7 V; 2N3906 rated 40, 40 V: use 2N5401 for both",
        "R2 dissipates 0.90 W over the pulse, 0.41 W at rest: use 1 W or more",
        "C1 leaks up to 23.6 mA: no sure pulse then; buy one leaking under 45.8 uA",
        "C1 works at 78.7 V, reversed 1.2 V: bipolar electrolytic, 100 V or more"},
       2},
      // No pulse to state: the reason stands in its row, in light red.
      {"N",
       3,
       1e-9f,
       5,
       {"Will not time: under 500 ns the 2N918's own switching sets the pulse",
        "R2 dissipates 0.37 W: use a resistor rated 1/2 W or more",
        "C1 works at 2.3 V: use a capacitor rated 6.3 V or more"},
       0},
  };
  for (const Case& entry : kCases) {
    SCOPED_TRACE(entry.rows.front());
    const DesignResult result = Drawn(entry.type, entry.volts, entry.seconds, entry.tolerance);
    const ScreenMemory before = machine.screen();
    ShowDesignCheck(console, result);
    ExpectRows(before, entry.rows, entry.whiteRows);
  }
}

TEST_F(DesignCheckLines, NothingWhileStartOverIsSet) {
  DesignResult result = Drawn("N", 12, 0.001f, 5);
  const ScreenMemory before = machine.screen();
  result.design.startOver = "TRUE";
  ShowDesignCheck(console, result);
  EXPECT_EQ(machine.screen().pixels().size(), before.pixels().size());
  EXPECT_TRUE(std::equal(before.pixels().begin(), before.pixels().end(),
                         machine.screen().pixels().begin()));
}

}  // namespace
}  // namespace kelvoran::testing
