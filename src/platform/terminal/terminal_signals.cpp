#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace kelvoran::platform::terminal {

namespace {

constexpr std::array<int, 4> kEndingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kHandledSignals = kEndingSignals.size() + kCrashSignals.size() + 1;
constexpr std::size_t kMaxRestore = 256;

// The one owner's state. Written by the owner's constructor before any
// handler is installed, read by the handlers.
struct State {
  int inputFd = -1;
  int outputFd = -1;
  termios saved{};
  char restore[kMaxRestore] = {};
  std::size_t restoreLength = 0;
  int wakeRead = -1;
  int wakeWrite = -1;
  // The dispositions found before, put back by the destructor.
  std::array<int, kHandledSignals> signals{};
  std::array<struct sigaction, kHandledSignals> previous{};
  std::size_t installed = 0;
  stack_t previousStack{};
  bool stackInstalled = false;
};

std::atomic<bool> gClaimed{false};
State gState;
volatile sig_atomic_t gArmed = 0;
// A stack of its own, so a crash by stack overflow can still be handled.
alignas(16) char gAlternateStack[64 * 1024];

void WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

void RestoreFromHandler() {
  if (!gArmed) return;
  gArmed = 0;
  WriteAll(gState.outputFd, gState.restore, gState.restoreLength);
  tcsetattr(gState.inputFd, TCSANOW, &gState.saved);
}

void OnEndingSignal(int signal) {
  RestoreFromHandler();
  _exit(128 + signal);
}

void OnCrashSignal(int signal) {
  RestoreFromHandler();
  // The handler was reset to the default on entry (SA_RESETHAND); the signal
  // raised again is delivered when this handler returns.
  raise(signal);
}

void OnResize(int /*signal*/) {
  const int saved = errno;
  const char byte = 'w';
  [[maybe_unused]] const auto written = write(gState.wakeWrite, &byte, 1);
  errno = saved;
}

void CopyRestoreBytes(std::string_view restore) {
  gState.restoreLength = std::min(restore.size(), kMaxRestore);
  std::memcpy(gState.restore, restore.data(), gState.restoreLength);
}

[[noreturn]] void Fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = flags;
  if (sigaction(signal, &action, &gState.previous[gState.installed]) != 0) Fail("sigaction");
  gState.signals[gState.installed++] = signal;
}

// Puts back every disposition and the stack found before; true when all of
// it was taken back.
bool PutBack() {
  bool ok = true;
  while (gState.installed > 0) {
    --gState.installed;
    ok &= sigaction(gState.signals[gState.installed], &gState.previous[gState.installed],
                    nullptr) == 0;
  }
  if (gState.stackInstalled) {
    ok &= sigaltstack(&gState.previousStack, nullptr) == 0;
    gState.stackInstalled = false;
  }
  for (int* end : {&gState.wakeRead, &gState.wakeWrite}) {
    if (*end >= 0) close(*end);
    *end = -1;
  }
  return ok;
}

void InstallAll() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) Fail("pipe");
  gState.wakeRead = ends[0];
  gState.wakeWrite = ends[1];

  stack_t stack{};
  stack.ss_sp = gAlternateStack;
  stack.ss_size = sizeof gAlternateStack;
  if (sigaltstack(&stack, &gState.previousStack) != 0) Fail("sigaltstack");
  gState.stackInstalled = true;

  for (int signal : kEndingSignals) Install(signal, OnEndingSignal, 0);
  for (int signal : kCrashSignals) Install(signal, OnCrashSignal, SA_RESETHAND | SA_ONSTACK);
  Install(SIGWINCH, OnResize, SA_RESTART);
}

}  // namespace

TerminalSignals::TerminalSignals(int inputFd, int outputFd, const termios& saved,
                                 std::string_view restore) {
  bool unclaimed = false;
  if (!gClaimed.compare_exchange_strong(unclaimed, true)) {
    throw std::logic_error("the terminal's signal handlers already have an owner");
  }
  gState = State{};
  gState.inputFd = inputFd;
  gState.outputFd = outputFd;
  gState.saved = saved;
  CopyRestoreBytes(restore);
  gArmed = 1;
  try {
    InstallAll();
  } catch (...) {
    gArmed = 0;
    PutBack();
    gClaimed = false;
    throw;
  }
}

TerminalSignals::~TerminalSignals() {
  Disarm();
  if (!PutBack()) std::perror("kelvoran: giving back the signal handlers");
  gClaimed = false;
}

int TerminalSignals::fd() const {
  return gState.wakeRead;
}

bool TerminalSignals::TakeResize() {
  bool resized = false;
  char bytes[64];
  while (read(gState.wakeRead, bytes, sizeof bytes) > 0) resized = true;
  return resized;
}

// A handler never sees the bytes half copied: every signal waits meanwhile.
void TerminalSignals::SetRestore(std::string_view restore) {
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  CopyRestoreBytes(restore);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void TerminalSignals::Disarm() {
  gArmed = 0;
}

}  // namespace kelvoran::platform::terminal
