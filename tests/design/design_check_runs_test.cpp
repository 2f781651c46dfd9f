// The design check runs once per design, whatever the design is made for:
// the full-screen cycle, the same with the web page's simulator on each
// design screen, and the command line with every output it writes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/run_command_line.h"
#include "design/design_check.h"
#include "driver/program.h"
#include "reports/simulation_report.h"
#include "simulation/simulation.h"
#include "simulation/spice_netlist.h"
#include "simulation/timing_plot.h"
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
  // Two designs answered Y, one started over at its last question, and one
  // that will not time, answered N.
  const auto typeDesigns = [](platform::MemoryMachine& machine) {
    machine.Type("\rN\r12\r0.001\r5\ry");
    machine.Type("P\r-80\r100\r10\ry");
    machine.Type("N\r12\r0.001\rs\r");
    machine.Type("N\r3\r1e-9\r1\rn");
  };
  platform::MemoryMachine terminal(KELVORAN_DRIVE_DIR);
  typeDesigns(terminal);
  checksRun = 0;
  EXPECT_EQ(RunProgram(terminal).exitCode, 0);
  EXPECT_EQ(checksRun, 3);

  // The web page's cycle hands each design on screen to its simulator,
  // which makes the netlist, the simulation's report and its diagram.
  platform::MemoryMachine page(KELVORAN_DRIVE_DIR);
  typeDesigns(page);
  int offered = 0;
  const DesignScreenWatch simulator{
      .shown =
          [&](const DesignResult& result) {
            ++offered;
            static_cast<void>(SpiceNetlist(result, kSimulatedCircuit));
            const Simulation simulation = SimulateDesign(result, kSimulatedCircuit);
            static_cast<void>(SimulationText(result, simulation));
            static_cast<void>(LayOutTimingPlot(result, simulation));
          },
      .left = [] {}};
  checksRun = 0;
  EXPECT_EQ(RunProgramWith(page, simulator).exitCode, 0);
  EXPECT_EQ(offered, 3);
  EXPECT_EQ(checksRun, 3);
}

TEST(DesignCheckRuns, OncePerDesignOfTheCommandLineWithEveryOutput) {
  const TemporaryFolder folder;
  const std::string in = folder.path().string() + "/";
  const std::vector<std::string> commands[] = {
      {"design", "n", "12", "1ms", "5"},
      {"design", "n", "12", "1ms", "5", "--json", "--simulate", "--bom=" + in + "parts.csv",
       "--netlist=" + in + "circuit.cir", "--png=" + in + "screen.png",
       "--plot=" + in + "timing.svg", "--kicad=" + in + "circuit.kicad_sch"},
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
            (std::vector<std::string>{"circuit.cir", "circuit.kicad_sch", "kelvoran.kicad_sym",
                                      "parts.csv", "screen.png", "sym-lib-table", "timing.png",
                                      "timing.svg"}));
}

}  // namespace
}  // namespace kelvoran::testing
