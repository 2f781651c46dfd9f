// Cost of one nearest-value lookup in the 1 % value file, the largest of the
// three, for a target near its top (the scan reads almost every record).
#include <benchmark/benchmark.h>

#include "console/console.h"
#include "design/resistor_table.h"
#include "support/memory_machine.h"

namespace {

void LookupInTheOnePercentFile(benchmark::State& state) {
  kelvoran::platform::MemoryMachine machine{KELVORAN_DRIVE_DIR};
  kelvoran::console::Console console{machine};
  const auto target = static_cast<float>(state.range(0));
  for (auto _ : state) {
    kelvoran::ResistorTable table =
        kelvoran::OpenResistorTable(console, "C:\\KELVORAN\\1RESARY.DAT");
    benchmark::DoNotOptimize(kelvoran::NearestStandardValue(table, target));
    kelvoran::CloseResistorTable(table);
  }
}
BENCHMARK(LookupInTheOnePercentFile)->Arg(14286)->Arg(14'285'714)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
