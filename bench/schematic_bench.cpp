#include <benchmark/benchmark.h>

#include "console/console.h"
#include "design_record/monostable_design.h"
#include "design_screen/schematic.h"
#include "support/memory_machine.h"

namespace {

// One whole design screen picture into screen memory. Each round starts from
// the text screen, as the design cycle does, so the switch and its clearing
// are part of the figure.
void BM_DrawSchematic(benchmark::State& state) {
  kelvoran::platform::MemoryMachine machine;
  kelvoran::console::Console console(machine);
  kelvoran::MonostableDesign design;
  design.isPnp = static_cast<float>(state.range(0));
  for (auto _ : state) {
    console.SetScreenMode(0);
    kelvoran::DrawSchematic(console, design);
    benchmark::DoNotOptimize(machine.screen().pixels().data());
  }
}
BENCHMARK(BM_DrawSchematic)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
