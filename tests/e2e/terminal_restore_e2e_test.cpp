#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>

#include "e2e/e2e_fixture.h"

namespace kelvoran::testing {
namespace {

using namespace std::chrono_literals;

// The title waits with the cursor in the PC's colour, that of the text under
// it, which every way out gives back.
class RestoreOnPty : public ProgramOnPty {
 protected:
  void WaitForTitle() {
    ProgramOnPty::WaitForTitle();
    const auto [row, column] = terminal.Cursor();
    const platform::Rgb text = terminal.screen().Foreground(row, column);
    char expected[8];
    std::snprintf(expected, sizeof expected, "#%02x%02x%02x", text.red, text.green, text.blue);
    ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.screen().cursorColour() == expected; }))
        << terminal.screen().cursorColour().value_or("none");
  }
};

TEST_F(RestoreOnPty, AfterANormalEnd) {
  WaitForTitle();
  terminal.Send("\r");
  // Enter leads to the entry dialog; answering its first question with "q" quits.
  ASSERT_TRUE(terminal.WaitUntil(
      [&] { return terminal.exited() || !terminal.ScreenContains(kTitlePrompt); }));
  if (!terminal.exited()) terminal.Send("q\r");
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0})) << Describe(*status);
  ExpectTerminalRestored(terminal);
  EXPECT_EQ(terminal.errorOutput(), "");
}

TEST_F(RestoreOnPty, AfterCtrlCInTheLineEditor) {
  WaitForTitle();
  // Ctrl-C goes in as the byte 03 among the typed keys, not as a signal, so the line editor has to
  // act on it.
  terminal.Send("abc\x03");
  ASSERT_TRUE(terminal.WaitForText("Hit any key to return to system")) << terminal.ScreenDump();
  EXPECT_TRUE(terminal.ScreenContains("abc*Break*")) << terminal.ScreenDump();
  // Keys typed during the report's pause are thrown away: keep offering one.
  std::optional<ExitStatus> status;
  // Each try waits 100 ms, so 40 tries give the program about four seconds before the test fails.
  for (int attempt = 0; attempt < 40 && !status; ++attempt) {
    terminal.Send("x");
    status = terminal.WaitForExit(100ms);
  }
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0})) << Describe(*status);
  ExpectTerminalRestored(terminal);
}

class RestoreAfterSignal : public RestoreOnPty, public ::testing::WithParamInterface<int> {};

TEST_P(RestoreAfterSignal, EndsWith128PlusTheSignal) {
  WaitForTitle();
  terminal.Signal(GetParam());
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status);
  // The signal must turn into an ordinary exit code: SIGTERM is 15 and gives 143.
  EXPECT_EQ(*status, (ExitStatus{true, 128 + GetParam(), 0})) << Describe(*status);
  ExpectTerminalRestored(terminal);
}

// Real-time signals have no abbreviation to look up, so they are named by their distance from
// SIGRTMIN: SIGRTMIN + 5 becomes "RTMIN5".
std::string SignalName(int signal) {
  if (signal >= SIGRTMIN && signal <= SIGRTMAX) return "RTMIN" + std::to_string(signal - SIGRTMIN);
  return sigabbrev_np(signal);
}

// Every signal whose default action ends the process, but the faults, which
// stay crashes, and SIGKILL.
INSTANTIATE_TEST_SUITE_P(EndingSignals, RestoreAfterSignal,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGUSR1,
                                           SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
                                           SIGTRAP, SIGSYS, SIGSTKFLT, SIGPWR, SIGIO, SIGRTMIN,
                                           SIGRTMIN + 5, SIGRTMAX),
                         [](const auto& info) { return SignalName(info.param); });

class RestoreAfterCrash : public RestoreOnPty, public ::testing::WithParamInterface<int> {};

TEST_P(RestoreAfterCrash, AndTheCrashStaysACrash) {
  WaitForTitle();
  terminal.Signal(GetParam());
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status);
  // Here the process must die of the signal itself, so the signal number stands in the last place
  // and the exit code stays 0.
  EXPECT_EQ(*status, (ExitStatus{false, 0, GetParam()})) << Describe(*status);
  ExpectTerminalRestored(terminal);
}

INSTANTIATE_TEST_SUITE_P(CrashSignals, RestoreAfterCrash,
                         ::testing::Values(SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(WithoutTerminal, EndsWithCode2AndOneLine) {
  const PlainRun run = RunWithoutTerminal(KELVORAN_BINARY);
  EXPECT_EQ(run.status, (ExitStatus{true, 2, 0})) << Describe(run.status);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "kelvoran: standard input and output must be a terminal\n");
}

}  // namespace
}  // namespace kelvoran::testing
