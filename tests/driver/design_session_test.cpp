// Whole designs from the title screen to the end of the program, on the
// in-memory machine with the value files the build generates.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "driver/program.h"
#include "support/memory_machine.h"
#include "support/screen_text.h"

namespace kelvoran::testing {
namespace {

constexpr std::string_view kFirstQuestion = " NPN design or PNP design.                 ";

// Each test gets a fresh machine and types its keys before Run, which goes on until the program
// ends or wants a key the script no longer has.
class DesignSession : public ::testing::Test {
 protected:
  std::optional<platform::ProgramEnd> Run() {
    try {
      return RunProgram(machine);
    } catch (const platform::ScriptExhausted&) {
      // Running out of typed keys stands for a program still waiting for input, so nullopt is the
      // expected result wherever a test looks at a screen in mid-session.
      return std::nullopt;
    }
  }
  std::string Cells(int row, int column, int count) const {
    return TextCells(machine.screen(), row, column, count);
  }

  platform::MemoryMachine machine{KELVORAN_DRIVE_DIR};
};

TEST_F(DesignSession, NpnDesignListsTheWorkedExample) {
  machine.Type("\rN\r12\r0.001\r5\r");
  EXPECT_EQ(Run(), std::nullopt);  // waits for the Y/N answer
  EXPECT_EQ(Cells(3, 3, 14), "Q1      2N5089");
  // The counts are in characters: R1, six blanks, 12, a blank and KΩ make 13, though Ω takes two
  // bytes in UTF-8.
  EXPECT_EQ(Cells(5, 3, 13), "R1      12 KΩ");
  EXPECT_EQ(Cells(6, 3, 13), "R2      15 KΩ");
  EXPECT_EQ(Cells(7, 3, 13), "R3      12 KΩ");
  EXPECT_EQ(Cells(8, 3, 13), "R4      12 KΩ");
  EXPECT_EQ(Cells(9, 3, 13), "C1      .1 uf");
  EXPECT_EQ(Cells(10, 3, 16), "Vcc     12 Volts");
  EXPECT_EQ(Cells(11, 3, 16), "Time    .001 Sec");
  EXPECT_EQ(Cells(28, 25, 30), "Do you wish to do another Y/N ");
}

TEST_F(DesignSession, AnotherDesignStartsFromAFreshDialog) {
  machine.Type("\rN\r12\r0.001\r5\ry");
  EXPECT_EQ(Run(), std::nullopt);
  EXPECT_EQ(machine.screen().mode(), platform::ScreenMode::kText);
  EXPECT_EQ(Cells(8, 19, 43), kFirstQuestion);
  EXPECT_EQ(Cells(8, 46, 5), "     ");
  // Blank here means that nothing of the first design's dialog is left on this row.
  EXPECT_EQ(Cells(11, 19, 43), std::string(43, ' '));
}

TEST_F(DesignSession, AnotherDesignThenQuitEndsWithExitCodeZero) {
  machine.Type("\rN\r12\r0.001\r5\ryq\r");
  const auto end = Run();
  // end is empty if the program still waited for a key, so this must come before end->exitCode.
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->exitCode, 0);
  EXPECT_EQ(machine.screen().mode(), platform::ScreenMode::kText);
}

TEST_F(DesignSession, PnpDesignShowsTheNegativeSupplyAndEndsOnN) {
  machine.Type("\rP\r-12\r0.001\r10\r");
  EXPECT_EQ(Run(), std::nullopt);
  EXPECT_EQ(Cells(3, 3, 14), "Q1      2N5087");
  EXPECT_EQ(Cells(5, 3, 13), "R1      12 KΩ");
  EXPECT_EQ(Cells(6, 3, 13), "R2      15 KΩ");
  EXPECT_EQ(Cells(10, 3, 17), "-Vcc   - 12 Volts");

  // The first machine has used up its keys at the Y/N question, so the n goes to a second whole
  // session. It must end by itself: ScriptExhausted is not caught here.
  platform::MemoryMachine again{KELVORAN_DRIVE_DIR};
  again.Type("\rP\r-12\r0.001\r10\rn");
  EXPECT_EQ(RunProgram(again).exitCode, 0);
  EXPECT_EQ(again.screen().mode(), platform::ScreenMode::kText);
}

TEST_F(DesignSession, StartOverAtTheToleranceQuestionDiscardsTheDesign) {
  machine.Type("\rN\r12\r0.001\rs");
  machine.Type("\r");
  EXPECT_EQ(Run(), std::nullopt);
  EXPECT_EQ(machine.screen().mode(), platform::ScreenMode::kText);
  EXPECT_EQ(Cells(8, 19, 43), kFirstQuestion);
  EXPECT_EQ(Cells(11, 19, 43), std::string(43, ' '));
}

}  // namespace
}  // namespace kelvoran::testing
