#include <gtest/gtest.h>

#include "driver/program.h"
#include "support/expected_title_screen.h"
#include "support/memory_machine.h"
#include "support/screen_text.h"

namespace kelvoran::testing {
namespace {

const std::map<std::uint8_t, char> kLegend{{0x31, 'c'}, {0x1F, 'W'}, {0x1E, 'Y'}, {0x00, 'k'}};

TEST(TitleScreen, WaitsForEnterWithTheScreenScrolledOneRow) {
  platform::MemoryMachine machine;
  EXPECT_THROW(RunProgram(machine), platform::ScriptExhausted);
  const auto& screen = machine.screen();
  for (int row = 1; row <= 25; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(TextRow(screen, row), kTitleText[static_cast<std::size_t>(row - 1)]);
    EXPECT_EQ(ColourRow(screen, row, kLegend), kTitleColours[static_cast<std::size_t>(row - 1)]);
  }
  EXPECT_TRUE(screen.cursor.visible);
  EXPECT_EQ(screen.cursor.row, 24);
  EXPECT_EQ(screen.cursor.column, 54);
}

TEST(TitleScreen, TypedTextIsEchoedFromColumn55AndDiscarded) {
  platform::MemoryMachine machine;
  machine.Type("hello");
  EXPECT_THROW(RunProgram(machine), platform::ScriptExhausted);
  EXPECT_EQ(TextRow(machine.screen(), 25).substr(54, 6), "hello ");
}

TEST(TitleScreen, CommaLineIsRefusedBeforeTheTitleIsLeft) {
  platform::MemoryMachine machine;
  machine.Type("1,2\r");
  EXPECT_THROW(RunProgram(machine), platform::ScriptExhausted);
  // Each end of line from the bottom scrolls the window: the refusal is written
  // on row 24 and moves up to row 23 when its own line ends; input goes on at row 24.
  EXPECT_EQ(TextRow(machine.screen(), 23).substr(0, 16), "Redo from start ");
  EXPECT_EQ(machine.screen().cursor.row, 23);
  EXPECT_EQ(machine.screen().cursor.column, 0);
  EXPECT_TRUE(machine.screen().cursor.visible);
}

}  // namespace
}  // namespace kelvoran::testing
