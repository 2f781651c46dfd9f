#pragma once

#include <termios.h>

#include <string_view>

namespace kelvoran::platform::terminal {

// Every signal disposition the terminal frontend sets, owned by one object
// for the whole process: signal handlers are process-wide, so a second owner
// would silently take them over. Constructing a second one while the first
// lives throws std::logic_error; a refused sigaction, sigaltstack or pipe
// throws std::system_error and leaves the dispositions as they were.
//
// - SIGTERM, SIGHUP, SIGINT and SIGQUIT give the terminal back and end the
//   process with exit code 128 + the signal's number.
// - SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT give the terminal back and
//   are raised again, so the crash stays a crash (on a stack of its own, so
//   a stack overflow is handled too).
// - SIGWINCH makes fd() readable, so poll(2) can wait for a resize.
//
// The handlers only write prepared bytes, set prepared terminal attributes
// and write to a pipe, all async-signal-safe.
class TerminalSignals {
 public:
  // `restore` is written to `outputFd` and `saved` set on `inputFd` when a
  // signal ends the process.
  TerminalSignals(int inputFd, int outputFd, const termios& saved, std::string_view restore);
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // Readable after a resize until TakeResize.
  int fd() const;
  // Whether the terminal was resized since the last call.
  bool TakeResize();

  // Replaces the bytes written when a signal ends the process.
  void SetRestore(std::string_view restore);
  // The terminal was given back: a later signal has nothing to restore.
  void Disarm();
};

}  // namespace kelvoran::platform::terminal
