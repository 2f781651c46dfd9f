#include "platform/signal_cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>
#include <stdexcept>

namespace kelvoran::platform {
namespace {

void (*HandlerOf(int signal))(int) {
  struct sigaction current {};
  EXPECT_EQ(sigaction(signal, nullptr, &current), 0);
  return current.sa_handler;
}

// Signals the caller ignores stay ignored (nohup's SIGHUP); the others are
// taken while it lives and given back after.
TEST(SignalCleanup, TakesOnlyDefaultSignalsAndGivesThemBack) {
  const auto hangUp = std::signal(SIGHUP, SIG_IGN);
  {
    SignalCleanup cleanup;
    EXPECT_THROW(SignalCleanup{}, std::logic_error);
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
    EXPECT_NE(HandlerOf(SIGTERM), SIG_DFL);
    EXPECT_NE(HandlerOf(SIGRTMIN), SIG_DFL);
    // A pipe without reader and a file size limit become errors of the write.
    EXPECT_EQ(HandlerOf(SIGPIPE), SIG_IGN);
    EXPECT_EQ(HandlerOf(SIGXFSZ), SIG_IGN);
  }
  EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
  for (int signal : {SIGTERM, SIGPIPE, SIGXFSZ, SIGRTMIN}) {
    EXPECT_EQ(HandlerOf(signal), SIG_DFL) << signal;
  }
  std::signal(SIGHUP, hangUp);
}

}  // namespace
}  // namespace kelvoran::platform
