#pragma once

#include <termios.h>

#include <string_view>

namespace kelvoran::platform::terminal {

// Every signal disposition the terminal frontend sets, owned by one object
// for the whole process: signal handlers are process-wide, so a second owner
// would silently take them over. Constructing a second one while the first
// lives throws std::logic_error; a refused sigaction, sigaltstack or pipe
// throws std::system_error and leaves the dispositions as they were. A
// signal that cannot be handled at all (valgrind keeps one of the real-time
// signals for itself) is skipped.
//
// - Every signal whose default action ends the process gives the terminal
//   back first. SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT are then raised
//   again, so the crash stays a crash (handled on a stack of its own, so a
//   stack overflow is handled too); every other one ends the process with
//   exit code 128 + its number.
// - SIGTSTP, SIGTTIN and SIGTTOU give the terminal back and stop the process;
//   SIGCONT takes it again when the process is in the foreground and makes
//   fd() readable, so the screen is drawn again.
// - A handler waits at most half a second for a terminal that takes no
//   output; then what the terminal has not read is thrown away to make room
//   for the restore, and if even that cannot be written it is given up.
// - SIGWINCH makes fd() readable, so poll(2) can wait for a resize.
//
// The handlers only write prepared bytes, set prepared terminal attributes
// and write to a pipe, all async-signal-safe.
class TerminalSignals {
 public:
  struct Terminal {
    int inputFd = -1;
    int outputFd = -1;
    termios saved{};             // the attributes found, given back
    termios raw{};               // the program's own, taken again after a stop
    std::string_view restore;    // written to give the terminal back
    std::string_view takeAgain;  // written to take it again
  };
  explicit TerminalSignals(const Terminal& terminal);
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // Readable after a resize or a continue until Take.
  int fd() const;
  struct Notices {
    bool resized = false;
    bool continued = false;  // the terminal was given up and may have been taken again
  };
  Notices Take();
  // Whether the program holds the terminal now: not while it is stopped, nor
  // after a continue in the background.
  bool holding() const;

  // Replaces the bytes written to give the terminal back.
  void SetRestore(std::string_view restore);
  // The program is ending: Ctrl-C, Ctrl-\ and Ctrl-Z, which become signals
  // again once the terminal is given back, are ignored from now on, so the
  // exit status stays the program's own. They stay ignored after the owner
  // goes.
  void IgnoreKeyboardSignals();
  // The terminal was given back: a later signal has nothing to restore.
  void Disarm();
};

// Writes the bytes that give the terminal back without ever blocking, so a
// terminal that has stopped reading cannot hold the process: after half a
// second what it has not read is thrown away to make room, and if even then
// they cannot be written they are given up. Async-signal-safe.
void WriteRestoreBytes(int fd, std::string_view bytes);

}  // namespace kelvoran::platform::terminal
