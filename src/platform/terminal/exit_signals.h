#pragma once

#include <termios.h>

#include <string_view>

namespace kelvoran::platform::terminal {

// Gives the terminal back when a signal ends the process: SIGTERM, SIGHUP,
// SIGINT and SIGQUIT end it with exit code 128 + the signal's number; after
// SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT the signal is raised again, so
// the crash stays a crash. The handlers only write the prepared bytes and set
// the saved terminal attributes, both async-signal-safe.
class ExitSignals {
 public:
  // `restore` is written to `outputFd` and `saved` set on `inputFd`.
  ExitSignals(int inputFd, int outputFd, const termios& saved, std::string_view restore);
  ~ExitSignals();
  ExitSignals(const ExitSignals&) = delete;
  ExitSignals& operator=(const ExitSignals&) = delete;

  // Replaces the bytes written when a signal ends the process.
  void SetRestore(std::string_view restore);
  // The terminal was given back: a later signal has nothing to restore.
  void Disarm();
};

}  // namespace kelvoran::platform::terminal
