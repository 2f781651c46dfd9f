#include <benchmark/benchmark.h>

#include <string>

#include "console/console.h"
#include "design/compute_components.h"
#include "design_record/monostable_design.h"
#include "support/memory_machine.h"

namespace {

struct BenchDesign {
  float supplyVolts;
  float pulseSeconds;
};

// The worked example, and the longest scans: the largest collector and
// timing resistances the dialog lets through.
constexpr BenchDesign kDesigns[] = {{12, 0.001f}, {40, 100000}};

// One whole computation with the 1 % file: the notice, the capacitor band,
// the transistor, both resistances and two scans of the value file.
void ComputeComponentsWithTheOnePercentFile(benchmark::State& state) {
  kelvoran::platform::MemoryMachine machine(KELVORAN_DRIVE_DIR);
  kelvoran::console::Console console(machine);
  console.SetColor(15, 1);
  kelvoran::MonostableDesign entered;
  entered.designType = std::string(1, 'N');
  entered.supplyVolts = kDesigns[state.range(0)].supplyVolts;
  entered.pulseSeconds = kDesigns[state.range(0)].pulseSeconds;
  entered.tolerancePercent = 1;
  for (auto _ : state) {
    kelvoran::MonostableDesign design = entered;
    kelvoran::ComputeComponents(console, design);
    benchmark::DoNotOptimize(design.standardTimingResistor);
  }
}
BENCHMARK(ComputeComponentsWithTheOnePercentFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
