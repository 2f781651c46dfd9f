// `kelvoran design` as a whole process, from exec to exit: the time a script
// waits for one design (goal: a median under 5 ms over 20 runs; with
// --simulate, ngspice's run included, under 1 s).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "support/process_run.h"

namespace {

void RunDesign(benchmark::State& state, std::vector<std::string> command) {
  command.insert(command.begin(), KELVORAN_BINARY);
  for (auto _ : state) {
    const kelvoran::testing::ProcessOutput output = kelvoran::testing::RunWithoutTerminal(command);
    if (output.exitCode != 0) state.SkipWithError(output.err.c_str());
  }
}

// What starting any process costs here, to read the others against.
void BM_TrueAsBaseline(benchmark::State& state) {
  std::vector<std::string> command = {"/bin/true"};
  for (auto _ : state) kelvoran::testing::RunWithoutTerminal(command);
}
void BM_DesignAsText(benchmark::State& state) {
  RunDesign(state, {"design", "n", "12", "1ms", "5"});
}
void BM_DesignAsJson(benchmark::State& state) {
  RunDesign(state, {"design", "n", "12", "1ms", "5", "--json"});
}
void BM_DesignWithPicture(benchmark::State& state) {
  RunDesign(state, {"design", "n", "12", "1ms", "5", "--png", "/dev/null"});
}
void BM_DesignSimulated(benchmark::State& state) {
  RunDesign(state, {"design", "n", "12", "1ms", "5", "--simulate"});
}

// One process per iteration; 20 repetitions give the median.
void OneProcessPerIteration(benchmark::internal::Benchmark* run) {
  run->Iterations(1)->Repetitions(20)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_TrueAsBaseline)->Apply(OneProcessPerIteration);
BENCHMARK(BM_DesignAsText)->Apply(OneProcessPerIteration);
BENCHMARK(BM_DesignAsJson)->Apply(OneProcessPerIteration);
BENCHMARK(BM_DesignWithPicture)->Apply(OneProcessPerIteration);
BENCHMARK(BM_DesignSimulated)->Apply(OneProcessPerIteration);

}  // namespace

BENCHMARK_MAIN();
