/*
 * Draws a finished design's schematic on an in-memory screen, lets ShowDesignCheck add its lines,
 * and compares the result with a copy of the screen taken in between. Drawn prepares the screen,
 * colour and cursor; ExpectRows then reads the text back and checks that nothing around it
 * changed. The copy has to be taken after Drawn and before ShowDesignCheck, or the schematic
 * itself would count as a difference.
 */
#include "output/design_check_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "output/schematic.h"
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
  MonostableDesign Drawn(std::string type, float volts, float seconds, float tolerance) {
    MonostableDesign design = FinishedDesign(std::move(type), volts, seconds, tolerance);
    DrawSchematic(console, design);
    console.SetColor(console::colour::kYellow);
    console.Locate(29, 1);
    return design;
  }

  // The rows 19 to 22 from column 5 as they must read, and every other pixel
  // and cell as it was.
  void ExpectRows(const ScreenMemory& before, const std::vector<std::string>& lines) {
    const ScreenMemory& after = machine.screen();
    for (int row = 19; row <= 22; ++row) {
      const std::size_t index = static_cast<std::size_t>(row - 19);
      const std::string line = index < lines.size() ? lines[index] : "";
      const int first = 5;
      // Inclusive, so an absent line gives last = 4: the colour loop does not run, and the pixel
      // loop below leaves nothing out, which proves the row untouched.
      const int last = first + static_cast<int>(line.size()) - 1;
      EXPECT_EQ(TextCells(after, row, first, static_cast<int>(line.size())), line) << row;
      for (int column = first; column <= last; ++column) {
        // cellText counts rows and columns from 0, the loops from 1. The pulse line is in colour
        // 15, the findings in 12.
        EXPECT_EQ(after.cellText(row - 1, column - 1).colour, row == 19 ? 15 : 12)
            << row << "," << column;
      }
      // A text row is 16 pixels high and a column 8 wide: row 19 covers y 288 to 303, and a
      // one-character line at column 5 covers x 32 to 39.
      for (int y = (row - 1) * 16; y < row * 16; ++y) {
        for (int x = 0; x < ScreenMemory::kWidth; ++x) {
          if (x >= (first - 1) * 8 && x < last * 8) continue;
          ASSERT_EQ(after.pixel(x, y), before.pixel(x, y)) << x << "," << y;
        }
      }
    }
    // The four rows, y 288 to 351, were compared above; this covers the rest of the screen.
    for (int y = 0; y < ScreenMemory::kHeight; ++y) {
      if (y >= 18 * 16 && y < 22 * 16) continue;
      for (int x = 0; x < ScreenMemory::kWidth; ++x) {
        ASSERT_EQ(after.pixel(x, y), before.pixel(x, y)) << x << "," << y;
      }
    }
    // The lines are printed in other colours and places, so the check has to put back the colour
    // and cursor it found.
    EXPECT_EQ(console.foreground(), console::colour::kYellow);
    EXPECT_EQ(console.cursorRow(), 29);
    EXPECT_EQ(console.cursorColumn(), 1);
  }

  // The console is built on the machine, so the machine must be declared first: it is then
  // constructed before the console and destroyed after it.
  platform::MemoryMachine machine{KELVORAN_DRIVE_DIR};
  console::Console console{machine};
};

TEST_F(DesignCheckLines, ExpectedPulseThenTheFirstThreeFindings) {
  struct Case {
    const char* type;
    float volts;
    float seconds;
    float tolerance;
    std::vector<std::string> rows;
  };
  // The percentage is the deviation from the requested time: .0000575 against 5e-5 is 15% more.
  // The reverse voltages here lie 0.8 V below the supply's magnitude, as 12 gives 11.2. A peak
  // shown equal to its rating, 40.0 V against 40 V, is still a finding.
  const Case kCases[] = {
      {"N",
       12,
       0.001f,
       5,
       {"Expected pulse with these parts: .0011 Sec (+10%)",
        "Q2 base-emitter reverse 11.2 V, rated 3 V: add 1N4148 in series, 22K B-E"}},
      // No finding: the expected pulse alone.
      {"P", -3, 5e-5f, 1, {"Expected pulse with these parts: .0000575 Sec (+15%)"}},
      // Four findings: R2's is left off.
      {"P",
       -80,
       1,
       5,
       {"Expected pulse with these parts: 1.05 Sec (+5%)",
        "Q2 base-emitter reverse 79.2 V, rated 5 V: add 1N4148 in series, 22K B-E",
        "2N3906 C-E peak 80.0 V, rated 40 V: use a higher-voltage transistor",
        "2N3906 C-B peak 42.5 V, rated 40 V: use a higher-voltage transistor"}},
      {"N",
       40,
       1e-6f,
       10,
       {"Expected pulse with these parts: 1.06E-06 Sec (+6%)",
        "Q2 base-emitter reverse 39.2 V, rated 6 V: add 1N4148 in series, 22K B-E",
        "2N3904 C-E peak 40.0 V, rated 40 V: use a higher-voltage transistor",
        "R2 dissipates 1.03 W: use a resistor rated 2 W or more"}},
  };
  for (const Case& entry : kCases) {
    SCOPED_TRACE(entry.rows.front());
    const MonostableDesign design = Drawn(entry.type, entry.volts, entry.seconds, entry.tolerance);
    const ScreenMemory before = machine.screen();
    ShowDesignCheck(console, design);
    ExpectRows(before, entry.rows);
  }
}

TEST_F(DesignCheckLines, NothingWhileStartOverIsSet) {
  MonostableDesign design = Drawn("N", 12, 0.001f, 5);
  const ScreenMemory before = machine.screen();
  design.startOver = "TRUE";
  ShowDesignCheck(console, design);
  // std::equal with three iterators does not look at the second range's end, so the sizes are
  // compared too.
  EXPECT_EQ(machine.screen().pixels().size(), before.pixels().size());
  EXPECT_TRUE(std::equal(before.pixels().begin(), before.pixels().end(),
                         machine.screen().pixels().begin()));
}

}  // namespace
}  // namespace kelvoran::testing
