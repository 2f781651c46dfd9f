#include "platform/signal_cleanup.h"

#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <stdexcept>

namespace kelvoran::platform {

namespace {

// Every signal whose default action ends the process, the real-time ones
// aside (they are added one by one).
constexpr std::array kEndingSignals = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV,
    SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSYS,
};
constexpr std::array kErrorSignals = {SIGPIPE, SIGXFSZ};
// Each output a design saves may leave two files (its new bytes beside its
// place, and the file a link to nothing made): seven outputs at most.
constexpr std::size_t kMaxPaths = 16;
constexpr std::size_t kMaxTaken = 96;

struct Taken {
  int signal;
  struct sigaction previous;
};

std::atomic<bool> gClaimed{false};
char gPaths[kMaxPaths][PATH_MAX];
char gFolders[kMaxPaths][PATH_MAX];
volatile sig_atomic_t gChild = 0;
struct Truncation {
  int fd = -1;
  off_t size = 0;
};
std::array<Truncation, kMaxPaths> gTruncations;
std::array<Taken, kMaxTaken> gTaken;
std::size_t gTakenCount = 0;

void OnEndingSignal(int signal) {
  // The child first, so that it writes nothing more into the folders.
  if (const pid_t child = gChild; child > 0) {
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  for (const Truncation& truncation : gTruncations) {
    if (truncation.fd >= 0) ftruncate(truncation.fd, truncation.size);
  }
  for (const char* path : gPaths) {
    if (path[0] != '\0') unlink(path);
  }
  for (const char* path : gFolders) {
    if (path[0] != '\0') rmdir(path);
  }
  // SA_RESETHAND put the default action back: the signal raised again ends
  // the process as soon as this handler returns.
  raise(signal);
}

void Take(int signal, void (*handler)(int)) {
  struct sigaction current {};
  if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
      (current.sa_flags & SA_SIGINFO) != 0 || gTakenCount == kMaxTaken) {
    return;
  }
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = handler == SIG_IGN ? 0 : SA_RESETHAND;
  // A signal another tool keeps for itself (valgrind) is refused: left alone.
  if (sigaction(signal, &action, nullptr) == 0) gTaken[gTakenCount++] = {signal, current};
}

void AddTo(SignalCleanup& cleanup, char (&list)[kMaxPaths][PATH_MAX], const std::string& path) {
  if (path.size() >= PATH_MAX) throw std::length_error("path too long: " + path);
  cleanup.Block();
  char* free = nullptr;
  for (char* slot : list) {
    if (slot[0] == '\0') free = slot;
  }
  if (free != nullptr) std::memcpy(free, path.c_str(), path.size() + 1);
  cleanup.Unblock();
  if (free == nullptr) throw std::length_error("too many files to clean up");
}

}  // namespace

SignalCleanup::SignalCleanup() {
  bool unclaimed = false;
  if (!gClaimed.compare_exchange_strong(unclaimed, true)) {
    throw std::logic_error("signal cleanup already has an owner");
  }
  for (char* path : gPaths) path[0] = '\0';
  for (char* path : gFolders) path[0] = '\0';
  gTruncations.fill({});
  gChild = 0;
  gTakenCount = 0;
  for (int signal : kEndingSignals) Take(signal, OnEndingSignal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) Take(signal, OnEndingSignal);
  for (int signal : kErrorSignals) Take(signal, SIG_IGN);
}

SignalCleanup::~SignalCleanup() {
  Block();
  while (gTakenCount > 0) {
    const Taken& taken = gTaken[--gTakenCount];
    sigaction(taken.signal, &taken.previous, nullptr);
  }
  for (char* path : gPaths) path[0] = '\0';
  for (char* path : gFolders) path[0] = '\0';
  gTruncations.fill({});
  gChild = 0;
  Unblock();
  gClaimed = false;
}

void SignalCleanup::Add(const std::string& path) {
  AddTo(*this, gPaths, path);
}

void SignalCleanup::AddFolder(const std::string& path) {
  AddTo(*this, gFolders, path);
}

void SignalCleanup::Remove(const std::string& path) {
  Block();
  for (char* slot : gPaths) {
    if (path == slot) slot[0] = '\0';
  }
  for (char* slot : gFolders) {
    if (path == slot) slot[0] = '\0';
  }
  Unblock();
}

void SignalCleanup::AddTruncation(int fd, off_t size) {
  Block();
  Truncation* free = nullptr;
  for (Truncation& slot : gTruncations) {
    if (slot.fd < 0) free = &slot;
  }
  if (free != nullptr) *free = {fd, size};
  Unblock();
  if (free == nullptr) throw std::length_error("too many files to clean up");
}

void SignalCleanup::RemoveTruncation(int fd) {
  Block();
  for (Truncation& slot : gTruncations) {
    if (slot.fd == fd) slot = {};
  }
  Unblock();
}

void SignalCleanup::SetChild(pid_t child) {
  gChild = child;
}

void SignalCleanup::RestoreInChild() const {
  for (std::size_t index = 0; index < gTakenCount; ++index) {
    if (gTaken[index].previous.sa_handler == SIG_DFL) signal(gTaken[index].signal, SIG_DFL);
  }
  sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

void SignalCleanup::Block() {
  if (depth_++ > 0) return;
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &saved_);
}

void SignalCleanup::Unblock() {
  if (--depth_ > 0) return;
  sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

}  // namespace kelvoran::platform
