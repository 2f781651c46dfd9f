// Writing a whole text screen of characters through the frame writer: in
// UTF-8, and in the C locale, where every character beyond ASCII is looked
// up in the locale's set and stood in for.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/cp437.h"
#include "platform/terminal/character_encoding.h"
#include "platform/terminal/frame_writer.h"

namespace {

using kelvoran::platform::kCp437ToUnicode;
using kelvoran::platform::terminal::CharacterEncoding;
using kelvoran::platform::terminal::ColourMode;
using kelvoran::platform::terminal::FrameWriter;

void WriteScreen(benchmark::State& state, const CharacterEncoding& encoding) {
  FrameWriter writer(ColourMode::kTrueColour);
  writer.SetEncoding(encoding);
  std::string out;
  for (auto _ : state) {
    out.clear();
    writer.Begin(out, {25, 80});
    for (int cell = 0; cell < 80 * 25; ++cell) {
      writer.PutCharacter(kCp437ToUnicode[static_cast<std::size_t>(cell % 256)]);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 80 * 25);
}

void BM_TextScreenInUtf8(benchmark::State& state) {
  WriteScreen(state, CharacterEncoding());
}
void BM_TextScreenInTheCLocale(benchmark::State& state) {
  WriteScreen(state, CharacterEncoding::OfLocale("C"));
}

BENCHMARK(BM_TextScreenInUtf8);
BENCHMARK(BM_TextScreenInTheCLocale);

}  // namespace

BENCHMARK_MAIN();
