// The design check runs once per design, whatever the design is made for:
// the full-screen cycle (which the web page runs too) and the command line
// with every output it writes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/run_command_line.h"
#include "design/design_check.h"
#include "driver/program.h"
#include "support/memory_machine.h"
#include "support/temporary_folder.h"

namespace kelvoran::testing {

// The linker routes every call of CheckDesign from outside its own file
// through CountedCheckDesign (--wrap, set in tests/CMakeLists.txt).
int checksRun = 0;
DesignCheck RealCheckDesign(const MonostableDesign& design,
                            const SeriesValues& series) asm("__real_" KELVORAN_CHECK_DESIGN_SYMBOL);
DesignCheck CountedCheckDesign(const MonostableDesign& design, const SeriesValues& series) asm(
    "__wrap_" KELVORAN_CHECK_DESIGN_SYMBOL);
DesignCheck CountedCheckDesign(const MonostableDesign& design, const SeriesValues& series) {
  ++checksRun;
  return RealCheckDesign(design, series);
}

namespace {

TEST(DesignCheckRuns, OncePerDesignOfTheFullScreenCycle) {
  platform::MemoryMachine machine(KELVORAN_DRIVE_DIR);
  // Two designs answered Y, one started over at its last question, and one
  // that will not time, answered N.
  machine.Type("\rN\r12\r0.001\r5\ry");
  machine.Type("P\r-80\r100\r10\ry");
  machine.Type("N\r12\r0.001\rs\r");
  machine.Type("N\r3\r1e-9\r1\rn");
  checksRun = 0;
  EXPECT_EQ(RunProgram(machine).exitCode, 0);
  EXPECT_EQ(checksRun, 3);
}

TEST(DesignCheckRuns, OncePerDesignOfTheCommandLineWithEveryOutput) {
  const TemporaryFolder folder;
  const std::string in = folder.path().string() + "/";
  const std::vector<std::string> commands[] = {
      {"design", "n", "12", "1ms", "5"},
      {"design", "n", "12", "1ms", "5", "--json", "--simulate", "--bom=" + in + "parts.csv",
       "--netlist=" + in + "circuit.cir", "--png=" + in + "screen.png",
       "--plot=" + in + "timing.svg"},
      {"design", "p", "-12", "1ms", "10", "--simulate", "--plot=" + in + "timing.png",
       "--as-computed", "--leakage"},
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command.size());
    const std::vector<std::string_view> words(command.begin(), command.end());
    std::ostringstream out;
    std::ostringstream err;
    checksRun = 0;
    EXPECT_EQ(cli::RunCommandLine(words, out, err, KELVORAN_DRIVE_DIR, false), 0) << err.str();
    EXPECT_EQ(checksRun, 1);
  }
  EXPECT_EQ(NamesIn(folder.path()),
            (std::vector<std::string>{"circuit.cir", "parts.csv", "screen.png", "timing.png",
                                      "timing.svg"}));
}

}  // namespace
}  // namespace kelvoran::testing
