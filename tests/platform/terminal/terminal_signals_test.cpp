#include "platform/terminal/terminal_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <stdexcept>

namespace kelvoran::platform::terminal {
namespace {

void* HandlerOf(int signal) {
  struct sigaction current {};
  EXPECT_EQ(sigaction(signal, nullptr, &current), 0);
  return reinterpret_cast<void*>(current.sa_handler);
}

// No terminal: the handlers have nothing to write to or set.
const TerminalSignals::Terminal kNoTerminal{};

TEST(TerminalSignals, HaveOneOwnerAtATimeAndGiveTheDispositionsBack) {
  const void* before = HandlerOf(SIGTERM);
  {
    TerminalSignals owner(kNoTerminal);
    EXPECT_NE(HandlerOf(SIGTERM), before);
    EXPECT_THROW(TerminalSignals{kNoTerminal}, std::logic_error);
    // The refused second owner took nothing away from the first.
    EXPECT_NE(HandlerOf(SIGTERM), before);
    EXPECT_FALSE(owner.Take().resized);
    ASSERT_EQ(raise(SIGWINCH), 0);
    const TerminalSignals::Notices notices = owner.Take();
    EXPECT_TRUE(notices.resized);
    EXPECT_FALSE(notices.continued);
    EXPECT_FALSE(owner.Take().resized);
  }
  EXPECT_EQ(HandlerOf(SIGTERM), before);
  EXPECT_EQ(HandlerOf(SIGWINCH), reinterpret_cast<void*>(SIG_DFL));
  // Once the first is gone, a new owner may take them.
  EXPECT_NO_THROW(TerminalSignals{kNoTerminal});
}

TEST(TerminalSignals, EveryEndingSignalAndEveryRealTimeOneIsHandled) {
  TerminalSignals owner(kNoTerminal);
  for (int signal :
       {SIGPIPE, SIGUSR1, SIGXCPU, SIGSYS, SIGPWR, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGILL}) {
    EXPECT_NE(HandlerOf(signal), reinterpret_cast<void*>(SIG_DFL)) << sigabbrev_np(signal);
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    EXPECT_NE(HandlerOf(signal), reinterpret_cast<void*>(SIG_DFL)) << signal;
  }
}

}  // namespace
}  // namespace kelvoran::platform::terminal
