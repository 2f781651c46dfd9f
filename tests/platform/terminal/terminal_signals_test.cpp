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

TEST(TerminalSignals, HaveOneOwnerAtATimeAndGiveTheDispositionsBack) {
  const void* before = HandlerOf(SIGTERM);
  const termios none{};
  {
    TerminalSignals owner(-1, -1, none, "");
    EXPECT_NE(HandlerOf(SIGTERM), before);
    EXPECT_THROW(TerminalSignals(-1, -1, none, ""), std::logic_error);
    // The refused second owner took nothing away from the first.
    EXPECT_NE(HandlerOf(SIGTERM), before);
    EXPECT_FALSE(owner.TakeResize());
    ASSERT_EQ(raise(SIGWINCH), 0);
    EXPECT_TRUE(owner.TakeResize());
    EXPECT_FALSE(owner.TakeResize());
  }
  EXPECT_EQ(HandlerOf(SIGTERM), before);
  EXPECT_EQ(HandlerOf(SIGWINCH), reinterpret_cast<void*>(SIG_DFL));
  // Once the first is gone, a new owner may take them.
  EXPECT_NO_THROW(TerminalSignals(-1, -1, none, ""));
}

}  // namespace
}  // namespace kelvoran::platform::terminal
