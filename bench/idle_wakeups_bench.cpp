// How often the program wakes while it waits on each of its screens, from the
// voluntary context switches /proc counts over 3 seconds (goal: none).
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "support/program_screens.h"
#include "support/pty_terminal.h"

namespace {

using namespace kelvoran::testing;

// Gives the count from the process's status file, or -1 when the file can't be read or has no such
// line, as once the process is gone. The number follows a tab, which stol skips.
long VoluntarySwitches(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  constexpr std::string_view kName = "voluntary_ctxt_switches:";
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(kName)) return std::stol(line.substr(kName.size()));
  }
  return -1;
}

bool ToQuestion(PtyTerminal& terminal) {
  const ScreenView text(terminal, kTextRows);
  if (!terminal.WaitForText(kTitlePrompt)) return false;
  terminal.Send("\r");
  return terminal.WaitUntil([&] { return Asking(text, kDesignTypeQuestion); });
}

// Looks for the results on the graphics rows, so the terminal has to be opened with kGraphics
// rather than kText.
bool ToResults(PtyTerminal& terminal) {
  const ScreenView graphics(terminal, kGraphicsRows);
  std::string failure;
  return EnterDesign(terminal, {"N", "12", "0.001", "5"}, failure) &&
         terminal.WaitUntil([&] { return ResultsShown(graphics); });
}

// 1E39 for the supply: "Overflow", and the report waits for a key.
bool ToFailureReport(PtyTerminal& terminal) {
  // 1E39 is above the largest single, about 3.4E38.
  const ScreenView text(terminal, kTextRows);
  return ToQuestion(terminal) && AnswerQuestion(terminal, text, kDesignTypeQuestion, "N\r") &&
         AnswerQuestion(terminal, text, kSupplyQuestion, "1E39\r") &&
         terminal.WaitForText("Hit any key to return to system");
}

struct Screen {
  PtyTerminal::Options options;
  std::function<bool(PtyTerminal&)> reach;
};

// Starts a fresh program, brings it to the screen, and takes the growth of the switch count over 3
// seconds: 6 more switches give 2 wake-ups a second.
void IdleWakeUps(benchmark::State& state, const Screen& screen) {
  double perSecond = 0;
  for (auto _ : state) {
    PtyTerminal terminal(KELVORAN_BINARY, screen.options);
    if (!screen.reach(terminal)) {
      state.SkipWithError("the screen did not appear");
      return;
    }
    // The condition is never true, so this takes in output for the full 200 ms. The switches spent
    // on drawing the screen then fall before the first count.
    terminal.WaitUntil([] { return false; }, std::chrono::milliseconds(200));
    const long before = VoluntarySwitches(terminal.pid());
    std::this_thread::sleep_for(std::chrono::seconds(3));
    perSecond = static_cast<double>(VoluntarySwitches(terminal.pid()) - before) / 3;
  }
  state.counters["wakeups_per_s"] = perSecond;
}

const PtyTerminal::Options kText{};
const PtyTerminal::Options kGraphics{.rows = kGraphicsRows, .columns = kScreenColumns};

// One iteration already lasts over 3 seconds. The result is the wakeups_per_s counter; the time
// shown is mostly the sleep.
BENCHMARK_CAPTURE(IdleWakeUps, title,
                  Screen{kText, [](PtyTerminal& t) { return t.WaitForText(kTitlePrompt); }})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IdleWakeUps, dialog_question, Screen{kText, ToQuestion})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IdleWakeUps, results_yes_no, Screen{kGraphics, ToResults})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IdleWakeUps, failure_report, Screen{kText, ToFailureReport})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// 70 columns cannot hold the 80 of the text screen.
BENCHMARK_CAPTURE(IdleWakeUps, too_small_notice,
                  Screen{{.rows = 20, .columns = 70},
                         [](PtyTerminal& t) { return t.WaitForText("Terminal too small"); }})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Stays outside the unnamed namespace because it defines main, which must be global.
BENCHMARK_MAIN();
