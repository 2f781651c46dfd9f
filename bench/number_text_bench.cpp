// Cost of one number text and of reading one typed number.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "console/number_parse.h"
#include "console/number_text.h"

namespace {

// The fixed seed gives the same bits to every run, so runs can be compared. The values are drawn
// ahead, which keeps the generator's cost out of the timed loops.
std::vector<float> SampleSingles(bool everyExponent) {
  std::mt19937 random(7);
  std::vector<float> values;
  for (int i = 0; i < 4096; ++i) {
    if (everyExponent) {
      std::uint32_t bits = random();
      // An exponent of all ones means infinity or NaN. Clearing bit 30 makes it an ordinary number
      // from 1 up to 2 in size, with sign and fraction kept: 0x7F800000, infinity, becomes
      // 0x3F800000, which is 1.
      if ((bits & 0x7F80'0000u) == 0x7F80'0000u) bits &= 0xBFFF'FFFFu;
      values.push_back(std::bit_cast<float>(bits));
    } else {
      // Uniform over the range, not over its decades: about nine in ten values are 100000 or more.
      values.push_back(std::uniform_real_distribution<float>(1e-3f, 1e6f)(random));
    }
  }
  return values;
}

void FormatNumberTypicalValues(benchmark::State& state) {
  const std::vector<float> values = SampleSingles(false);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kelvoran::console::FormatNumber(values[i++ % values.size()]));
  }
}
BENCHMARK(FormatNumberTypicalValues);

// Tiny singles have the longest exact expansions (up to 112 digits).
void FormatNumberEverySingle(benchmark::State& state) {
  const std::vector<float> values = SampleSingles(true);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kelvoran::console::FormatNumber(values[i++ % values.size()]));
  }
}
BENCHMARK(FormatNumberEverySingle);

void FormatNumberSmallestSubnormal(benchmark::State& state) {
  // Bit pattern 1 is 2 to the power -149, about 1.4E-45.
  const float value = std::bit_cast<float>(std::uint32_t{1});
  for (auto _ : state) benchmark::DoNotOptimize(kelvoran::console::FormatNumber(value));
}
BENCHMARK(FormatNumberSmallestSubnormal);

void ParseNumberAnswers(benchmark::State& state) {
  // The loop takes these ten forms in turn, so the time is their average, not that of one form.
  const std::vector<std::string> answers{"12",  "0.001",  "  -12 V", "1 2 . 5", "1.5E-07",
                                         "10%", "&HFFFF", "100000",  "abc",     "-80"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kelvoran::console::ParseNumber(answers[i++ % answers.size()]));
  }
}
BENCHMARK(ParseNumberAnswers);

void ParseNumberNineteenDigits(benchmark::State& state) {
  // 25 significant digits, and a value near 1.2E-291, far below the smallest single.
  const std::string text = "1234567890.123456789012345E-300";
  for (auto _ : state) benchmark::DoNotOptimize(kelvoran::console::ParseNumber(text));
}
BENCHMARK(ParseNumberNineteenDigits);

}  // namespace

BENCHMARK_MAIN();
