#include <benchmark/benchmark.h>

#include <string>

#include "console/console.h"
#include "design/design_check.h"
#include "design/resistor_table.h"
#include "design_record/monostable_design.h"
#include "design_screen/design_check_lines.h"
#include "design_screen/schematic.h"
#include "support/finished_design.h"
#include "support/memory_machine.h"

namespace {

struct BenchDesign {
  const char* type;
  float supplyVolts;
  float pulseSeconds;
};

// The worked example (one finding) and the PNP design with the most lines.
constexpr BenchDesign kDesigns[] = {{"N", 12, 0.001f}, {"P", -80, 1e-9f}};

kelvoran::DesignResult Finished(const BenchDesign& entry) {
  return kelvoran::testing::FinishedResult(entry.type, entry.supplyVolts, entry.pulseSeconds, 5);
}

// The series the check looks for a closer R2 in, as the value file holds it.
kelvoran::SeriesValues FivePercentSeries() {
  kelvoran::platform::MemoryMachine machine(KELVORAN_DRIVE_DIR);
  kelvoran::console::Console console(machine);
  kelvoran::ResistorTable table = kelvoran::OpenResistorTable(console, "C:\\KELVORAN\\5RESARY.DAT");
  kelvoran::SeriesValues series = kelvoran::ReadSeriesValues(table);
  kelvoran::CloseResistorTable(table);
  return series;
}

// The check and the texts of every line it gives: the whole check, its
// closer R2 looked up in the 5 % series.
void CheckAndItsLines(benchmark::State& state) {
  const kelvoran::MonostableDesign design = Finished(kDesigns[state.range(0)]).design;
  const kelvoran::SeriesValues series = FivePercentSeries();
  for (auto _ : state) {
    const kelvoran::DesignCheck check = kelvoran::CheckDesign(design, series);
    std::string line = kelvoran::ExpectedPulseLine(check);
    benchmark::DoNotOptimize(line);
    for (const kelvoran::Finding& finding : check.findings()) {
      line = kelvoran::FindingLine(check, finding);
      benchmark::DoNotOptimize(line);
    }
  }
}
BENCHMARK(CheckAndItsLines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What the check adds to the design screen: the check and up to four lines
// drawn glyph by glyph into the graphics screen.
void ShowDesignCheckOnTheDesignScreen(benchmark::State& state) {
  kelvoran::platform::MemoryMachine machine(KELVORAN_DRIVE_DIR);
  kelvoran::console::Console console(machine);
  const kelvoran::DesignResult result = Finished(kDesigns[state.range(0)]);
  kelvoran::DrawSchematic(console, result.design);
  for (auto _ : state) {
    kelvoran::ShowDesignCheck(console, result);
    benchmark::DoNotOptimize(machine.screen().version());
  }
}
BENCHMARK(ShowDesignCheckOnTheDesignScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
