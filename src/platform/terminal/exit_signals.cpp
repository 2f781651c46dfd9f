/*
 * Keeps in globals what a signal handler needs to give the terminal back, since a handler is
 * passed only the signal's number. The constructor fills gRestore, arms it and then installs the
 * handlers, which write the bytes, set the saved attributes and let the process end. This state
 * belongs to the whole process, so only one ExitSignals should exist at a time.
 */
#include "platform/terminal/exit_signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace kelvoran::platform::terminal {

namespace {

constexpr std::array<int, 4> kEndingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kMaxRestore = 256;

struct Restore {
  int inputFd = -1;
  int outputFd = -1;
  termios saved{};
  char bytes[kMaxRestore] = {};
  std::size_t length = 0;
};

Restore gRestore;
volatile sig_atomic_t gArmed = 0;
struct sigaction gPrevious[kEndingSignals.size() + kCrashSignals.size()];
// A stack of its own, so a crash by stack overflow can still be handled.
alignas(16) char gAlternateStack[64 * 1024];

void RestoreFromHandler() {
  if (!gArmed) return;
  // Disarmed first, so the terminal is restored at most once.
  gArmed = 0;
  const char* next = gRestore.bytes;
  std::size_t left = gRestore.length;
  while (left > 0) {
    const ssize_t written = write(gRestore.outputFd, next, left);
    // An interrupted write is tried again; any other failure ends the loop, and the attributes are
    // still set.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  tcsetattr(gRestore.inputFd, TCSANOW, &gRestore.saved);
}

void OnEndingSignal(int signal) {
  RestoreFromHandler();
  // _exit runs no destructors or atexit functions, which would not be async-signal-safe here.
  // SIGTERM, 15, gives 143.
  _exit(128 + signal);
}

void OnCrashSignal(int signal) {
  RestoreFromHandler();
  // The handler was reset to the default on entry (SA_RESETHAND); the signal
  // raised again is delivered when this handler returns.
  raise(signal);
}

void Install(int signal, void (*handler)(int), int flags, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  // Blocks the other signals while the handler runs, so a second ending signal cannot cut in
  // halfway through restoring.
  sigfillset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, previous);
}

void CopyRestoreBytes(std::string_view restore) {
  gRestore.length = std::min(restore.size(), kMaxRestore);
  std::memcpy(gRestore.bytes, restore.data(), gRestore.length);
}

}  // namespace

ExitSignals::ExitSignals(int inputFd, int outputFd, const termios& saved,
                         std::string_view restore) {
  gRestore.inputFd = inputFd;
  gRestore.outputFd = outputFd;
  gRestore.saved = saved;
  CopyRestoreBytes(restore);
  gArmed = 1;

  stack_t stack{};
  stack.ss_sp = gAlternateStack;
  stack.ss_size = sizeof gAlternateStack;
  sigaltstack(&stack, nullptr);

  std::size_t slot = 0;
  for (int signal : kEndingSignals) Install(signal, OnEndingSignal, 0, &gPrevious[slot++]);
  for (int signal : kCrashSignals) {
    Install(signal, OnCrashSignal, SA_RESETHAND | SA_ONSTACK, &gPrevious[slot++]);
  }
}

ExitSignals::~ExitSignals() {
  Disarm();
  // Slots are counted in the constructor's order, so each signal gets back its own former action.
  std::size_t slot = 0;
  for (int signal : kEndingSignals) sigaction(signal, &gPrevious[slot++], nullptr);
  for (int signal : kCrashSignals) sigaction(signal, &gPrevious[slot++], nullptr);
}

// A handler never sees the bytes half copied: every signal waits meanwhile.
void ExitSignals::SetRestore(std::string_view restore) {
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  CopyRestoreBytes(restore);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void ExitSignals::Disarm() {
  gArmed = 0;
}

}  // namespace kelvoran::platform::terminal
