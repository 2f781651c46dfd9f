#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "platform/exit_status.h"
namespace kelvoran::platform::terminal {

namespace {

// Signals whose default action ends the process, the real-time ones aside.
constexpr std::array kEndingSignals = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGTRAP,   SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
    SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,
};
// Faults of the program itself: after the restore they stay what they are.
constexpr std::array kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::array kStopSignals = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr std::array kKeyboardSignals = {SIGINT, SIGQUIT, SIGTSTP};
// Every signal but SIGKILL and SIGSTOP fits.
constexpr std::size_t kMaxHandled = 64;
constexpr std::size_t kMaxBytes = 256;
// The longest a handler waits for a terminal that takes no output.
constexpr long long kWriteLimitMs = 500;

struct Bytes {
  char data[kMaxBytes] = {};
  std::size_t length = 0;
};

// The one owner's state. Written by the owner before any handler that reads
// it is installed, or with every signal blocked.
struct State {
  int inputFd = -1;
  int outputFd = -1;
  termios saved{};
  termios raw{};
  Bytes restore;
  Bytes takeAgain;
  int wakeRead = -1;
  int wakeWrite = -1;
  // The dispositions found before, put back by the destructor.
  std::array<int, kMaxHandled> signals{};
  std::array<struct sigaction, kMaxHandled> previous{};
  std::size_t installed = 0;
  stack_t previousStack{};
  bool stackInstalled = false;
  bool keyboardIgnored = false;
};

std::atomic<bool> gClaimed{false};
State gState;
volatile sig_atomic_t gArmed = 0;    // there is a terminal to give back
volatile sig_atomic_t gHolding = 0;  // the program has it now
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gContinued = 0;
// A stack of its own, so a crash by stack overflow can still be handled.
alignas(16) char gAlternateStack[64 * 1024];

long long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// False when the terminal has not taken all of the bytes by the deadline.
bool WriteBy(int fd, std::string_view bytes, long long deadline) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      const long long wait = deadline - NowMs();
      if (wait <= 0) return false;
      pollfd ready{fd, POLLOUT, 0};
      poll(&ready, 1, static_cast<int>(std::min(wait, 100LL)));
    } else {
      return true;  // the terminal is gone: nothing can reach it
    }
  }
  return true;
}

void WriteAll(int fd, const Bytes& bytes) {
  WriteRestoreBytes(fd, std::string_view(bytes.data, bytes.length));
}

void Wake(char why) {
  [[maybe_unused]] const auto written = write(gState.wakeWrite, &why, 1);
}

void GiveBack() {
  if (!gArmed || !gHolding) return;
  gHolding = 0;
  WriteAll(gState.outputFd, gState.restore);
  tcsetattr(gState.inputFd, TCSANOW, &gState.saved);
}

void OnEndingSignal(int signal) {
  GiveBack();
  gArmed = 0;
  _exit(SignalExitCode(signal));
}

void OnCrashSignal(int signal) {
  GiveBack();
  gArmed = 0;
  // The handler was reset to the default on entry (SA_RESETHAND); the signal
  // raised again is delivered when this handler returns.
  raise(signal);
}

// Takes the terminal again, unless the process was continued in the
// background, where the shell keeps it; a later read there stops it with
// SIGTTIN, and the next continue in the foreground takes it.
void OnContinue(int /*signal*/) {
  const int savedErrno = errno;
  if (gArmed && tcgetpgrp(gState.inputFd) == getpgrp()) {
    tcsetattr(gState.inputFd, TCSANOW, &gState.raw);
    WriteAll(gState.outputFd, gState.takeAgain);
    gHolding = 1;
  }
  gContinued = 1;
  Wake('c');
  errno = savedErrno;
}

// Gives the terminal back, then stops by the signal's own default action, so
// the shell sees the job stopped as it would be without the handler.
void OnStopSignal(int signal) {
  const int savedErrno = errno;
  GiveBack();
  struct sigaction ours {};
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(signal, &stop, &ours);
  raise(signal);  // pending while this handler blocks it
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);  // stops here until SIGCONT
  sigprocmask(SIG_BLOCK, &only, nullptr);
  sigaction(signal, &ours, nullptr);
  // The kernel does not stop a process group that no shell could continue
  // (an orphaned one): no SIGCONT waits then, and the terminal is taken again
  // at once.
  sigset_t pending;
  sigemptyset(&pending);
  if (sigpending(&pending) == 0 && !sigismember(&pending, SIGCONT)) OnContinue(SIGCONT);
  errno = savedErrno;
}

void OnResize(int /*signal*/) {
  const int savedErrno = errno;
  gResized = 1;
  Wake('w');
  errno = savedErrno;
}

void CopyBytes(Bytes& to, std::string_view from) {
  to.length = std::min(from.size(), kMaxBytes);
  std::copy_n(from.data(), to.length, to.data);
}

[[noreturn]] void Fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = flags;
  if (gState.installed == kMaxHandled) throw std::logic_error("too many signals to handle");
  if (sigaction(signal, &action, &gState.previous[gState.installed]) != 0) {
    // A signal another tool keeps for itself (a debugger, valgrind) is left
    // to it; the program is then ended by it without the terminal given back.
    if (errno == EINVAL) return;
    Fail("sigaction");
  }
  gState.signals[gState.installed++] = signal;
}

bool IsKeyboardSignal(int signal) {
  return std::find(kKeyboardSignals.begin(), kKeyboardSignals.end(), signal) !=
         kKeyboardSignals.end();
}

// Puts back every disposition and the stack found before; true when all of
// it was taken back.
bool PutBack() {
  bool ok = true;
  while (gState.installed > 0) {
    --gState.installed;
    const int signal = gState.signals[gState.installed];
    if (gState.keyboardIgnored && IsKeyboardSignal(signal)) continue;
    ok &= sigaction(signal, &gState.previous[gState.installed], nullptr) == 0;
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
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) Install(signal, OnEndingSignal, 0);
  for (int signal : kCrashSignals) Install(signal, OnCrashSignal, SA_RESETHAND | SA_ONSTACK);
  // A stop that interrupts a call restarts it once the process goes on.
  for (int signal : kStopSignals) Install(signal, OnStopSignal, SA_RESTART);
  Install(SIGCONT, OnContinue, SA_RESTART);
  Install(SIGWINCH, OnResize, SA_RESTART);
}

// Runs `change` with every signal blocked, so no handler sees it half done.
template <typename Change>
void WithSignalsBlocked(Change change) {
  sigset_t all, before;
  sigfillset(&all);
  if (pthread_sigmask(SIG_BLOCK, &all, &before) != 0) Fail("pthread_sigmask");
  change();
  if (pthread_sigmask(SIG_SETMASK, &before, nullptr) != 0) Fail("pthread_sigmask");
}

}  // namespace

// Past kWriteLimitMs the output the terminal has not read yet (the rest of a
// frame or a picture for the screen being left) is thrown away, which leaves
// room for the bytes, and they are tried once more. The terminal's open file
// is shared with the shell, so its blocking mode is put back after.
void WriteRestoreBytes(int fd, std::string_view bytes) {
  const int flags = fcntl(fd, F_GETFL);
  const bool blocking = flags >= 0 && (flags & O_NONBLOCK) == 0;
  if (blocking) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  if (!WriteBy(fd, bytes, NowMs() + kWriteLimitMs)) {
    tcflush(fd, TCOFLUSH);
    WriteBy(fd, bytes, NowMs());
  }
  if (blocking) fcntl(fd, F_SETFL, flags);
}

TerminalSignals::TerminalSignals(const Terminal& terminal) {
  bool unclaimed = false;
  if (!gClaimed.compare_exchange_strong(unclaimed, true)) {
    throw std::logic_error("the terminal's signal handlers already have an owner");
  }
  // Field by field: the dispositions found before are read only below
  // `installed`, and a whole new State would be 10 KB built and copied on
  // the stack at every start.
  gState.installed = 0;
  gState.stackInstalled = false;
  gState.keyboardIgnored = false;
  gState.wakeRead = -1;
  gState.wakeWrite = -1;
  gState.inputFd = terminal.inputFd;
  gState.outputFd = terminal.outputFd;
  gState.saved = terminal.saved;
  gState.raw = terminal.raw;
  CopyBytes(gState.restore, terminal.restore);
  CopyBytes(gState.takeAgain, terminal.takeAgain);
  gResized = 0;
  gContinued = 0;
  gHolding = 1;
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

TerminalSignals::Notices TerminalSignals::Take() {
  char bytes[64];
  while (read(gState.wakeRead, bytes, sizeof bytes) > 0) {
  }
  // A signal that comes meanwhile is seen now or by the next call.
  Notices notices;
  if (gResized) {
    gResized = 0;
    notices.resized = true;
  }
  if (gContinued) {
    gContinued = 0;
    notices.continued = true;
  }
  return notices;
}

bool TerminalSignals::holding() const {
  return gHolding != 0;
}

void TerminalSignals::SetRestore(std::string_view restore) {
  WithSignalsBlocked([&] { CopyBytes(gState.restore, restore); });
}

void TerminalSignals::IgnoreKeyboardSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int signal : kKeyboardSignals) {
    // Called on the way out, where nothing could handle an exception.
    if (sigaction(signal, &ignore, nullptr) != 0) std::perror("kelvoran: sigaction");
  }
  gState.keyboardIgnored = true;
}

void TerminalSignals::Disarm() {
  gArmed = 0;
}

}  // namespace kelvoran::platform::terminal
