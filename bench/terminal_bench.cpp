// What the terminal frontend costs, measured on the real program on a pty:
// bytes for an echo and for the title screen, start-up time, idle CPU, and
// the time from a key to its echo.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/program_screens.h"
#include "support/pty_terminal.h"

namespace {

using kelvoran::testing::kTitlePrompt;
using kelvoran::testing::PtyTerminal;
using kelvoran::testing::ScreenView;
using Clock = std::chrono::steady_clock;

void WaitForTitle(benchmark::State& state, PtyTerminal& terminal) {
  if (!terminal.WaitForText(kTitlePrompt)) state.SkipWithError("the title screen did not appear");
}

// Nanoseconds the process has run on a CPU so far.
double CpuNanoseconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double onCpu = 0;
  schedstat >> onCpu;
  return onCpu;
}

// Bytes written for one typed character echoed on the title screen (goal: 16
// at most), with the terminal's own cursor, or with the one the program draws
// where the terminal does not report its cursor style.
void BM_EchoOfOneCharacter(benchmark::State& state, bool drawnCursor) {
  PtyTerminal::Options options;
  if (drawnCursor) options.queryAnswer = "\x1b[?62;c";
  PtyTerminal terminal(KELVORAN_BINARY, options);
  WaitForTitle(state, terminal);
  int column = 55;
  std::size_t bytes = 0, most = 0;
  for (auto _ : state) {
    const std::size_t before = terminal.output().size();
    terminal.Send("x");
    ++column;
    terminal.WaitUntil([&] { return terminal.EditCursor() == std::make_pair(25, column); });
    const std::size_t written = terminal.output().size() - before;
    bytes += written;
    most = std::max(most, written);
  }
  state.counters["bytes_per_echo"] =
      static_cast<double>(bytes) / static_cast<double>(state.iterations());
  state.counters["most_bytes"] = static_cast<double>(most);
}
BENCHMARK_CAPTURE(BM_EchoOfOneCharacter, own_cursor, false)->Iterations(20);
BENCHMARK_CAPTURE(BM_EchoOfOneCharacter, drawn_cursor, true)->Iterations(20);

// Bytes from start-up to the title screen drawn, taking over the terminal included
// (goal: 6 KB at most).
void BM_TitleScreenBytes(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    PtyTerminal terminal(KELVORAN_BINARY);
    WaitForTitle(state, terminal);
    bytes = terminal.output().size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TitleScreenBytes)->Iterations(3);

// Bytes of a whole session, start-up to the Y/N question of the worked example
// (N, 12, 0.001, 5) and on to the end after N, in a terminal of each kind:
// kitty graphics, sixel, and the braille cells of a terminal with neither.
void BM_SessionBytesToYesNo(benchmark::State& state, const char* answer) {
  std::size_t bytes = 0, toExit = 0;
  for (auto _ : state) {
    PtyTerminal::Options options;
    options.rows = kelvoran::testing::kGraphicsRows;
    options.queryAnswer = answer;
    PtyTerminal terminal(KELVORAN_BINARY, options);
    std::string failure;
    if (!kelvoran::testing::EnterDesign(terminal, {"N", "12", "0.001", "5"}, failure)) {
      state.SkipWithError(failure.c_str());
      return;
    }
    // The question is shown when the program has written nothing for 200 ms.
    for (int quietRounds = 0; quietRounds < 10;) {
      const std::size_t before = terminal.output().size();
      terminal.WaitUntil([] { return false; }, std::chrono::milliseconds(20));
      quietRounds = terminal.output().size() == before ? quietRounds + 1 : 0;
    }
    bytes = terminal.output().size();
    terminal.Send("N");
    if (!terminal.WaitForExit()) {
      state.SkipWithError("the program did not end after N");
      return;
    }
    toExit = terminal.output().size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["bytes_to_exit"] = static_cast<double>(toExit);
}
BENCHMARK_CAPTURE(BM_SessionBytesToYesNo, kitty, "\x1b_Gi=31;OK\x1b\\\x1b[?62;c")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SessionBytesToYesNo, sixel, "\x1b[6;16;8t\x1b[?63;1;2;4;6c")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SessionBytesToYesNo, braille, "\x1b[?62;1;6c")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// From starting the program to the title screen drawn (goal: median under 30 ms).
void BM_StartUpToTitleScreen(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = Clock::now();
    PtyTerminal terminal(KELVORAN_BINARY);
    WaitForTitle(state, terminal);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(BM_StartUpToTitleScreen)
    ->Iterations(1)
    ->Repetitions(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

// CPU used while the title screen waits for Enter for 2 seconds (goal: under 1 % of a core).
void BM_IdleWhileTitleWaits(benchmark::State& state) {
  double percent = 0, startUp = 0;
  for (auto _ : state) {
    PtyTerminal terminal(KELVORAN_BINARY);
    WaitForTitle(state, terminal);
    const double before = CpuNanoseconds(terminal.pid());
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double after = CpuNanoseconds(terminal.pid());
    percent = (after - before) / 2e9 * 100;
    startUp = before / 1e6;
  }
  state.counters["cpu_percent"] = percent;
  // CPU time up to the title screen, so a reading of 0 above is seen to be one.
  state.counters["startup_cpu_ms"] = startUp;
}
BENCHMARK(BM_IdleWhileTitleWaits)->Iterations(1)->Unit(benchmark::kMillisecond);

// CPU used while the results panel waits 5 seconds for its Y/N answer, the
// question polling for keys all the while (goal: under 1 % of a core).
void BM_IdleWhileYesNoWaits(benchmark::State& state) {
  double percent = 0;
  for (auto _ : state) {
    PtyTerminal terminal(KELVORAN_BINARY, {.rows = kelvoran::testing::kGraphicsRows,
                                           .columns = kelvoran::testing::kScreenColumns});
    const ScreenView graphics(terminal, kelvoran::testing::kGraphicsRows);
    std::string failure;
    if (!kelvoran::testing::EnterDesign(terminal, {"N", "12", "0.001", "5"}, failure) ||
        !terminal.WaitUntil([&] { return kelvoran::testing::ResultsShown(graphics); })) {
      state.SkipWithError("the results panel did not appear");
      return;
    }
    const double before = CpuNanoseconds(terminal.pid());
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const double after = CpuNanoseconds(terminal.pid());
    percent = (after - before) / 5e9 * 100;
  }
  state.counters["cpu_percent"] = percent;
}
BENCHMARK(BM_IdleWhileYesNoWaits)->Iterations(1)->Unit(benchmark::kMillisecond);

// From writing a typed character to the pty to reading its echo back, at the
// supply question of the dialog (goal: median under 5 ms). Each character is
// taken back with Backspace, untimed, so the answer stays short.
void BM_KeyToScreenLatency(benchmark::State& state) {
  using namespace kelvoran::testing;
  PtyTerminal terminal(KELVORAN_BINARY);
  const ScreenView text(terminal, kTextRows);
  WaitForTitle(state, terminal);
  terminal.Send("\r");
  if (!AnswerQuestion(terminal, text, kDesignTypeQuestion, "N\r") ||
      !terminal.WaitUntil([&] { return Asking(text, kSupplyQuestion); })) {
    state.SkipWithError("the dialog did not ask for the supply");
    return;
  }
  const auto echoed = [&] {
    return text.Cursor() == std::make_pair(11, 49) && text.Shows(11, 48, "7");
  };
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = Clock::now();
    terminal.Send("7");
    if (!terminal.WaitUntil(echoed)) {
      state.SkipWithError("no echo");
      return;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    samples.push_back(seconds * 1e3);
    terminal.Send("\x7f");
    terminal.WaitUntil([&] { return Asking(text, kSupplyQuestion); });
  }
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double share) {
    return samples[static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1))];
  };
  state.counters["median_ms"] = at(0.5);
  state.counters["p90_ms"] = at(0.9);
  state.counters["max_ms"] = samples.back();
}
BENCHMARK(BM_KeyToScreenLatency)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
