#pragma once

#include <termios.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminal_size.h"

namespace kelvoran::platform::terminal {

// The program's hold on the terminal: raw input, the alternate screen, no
// auto-wrap, bracketed paste. Taken by the constructor and given back exactly
// as it was by Restore or the destructor, or by the signal handlers when a
// signal ends the process.
class TerminalSession {
 public:
  // Whether standard input and standard output are both terminals.
  static bool Available();

  // `first` goes out just before the terminal is taken over, in the same
  // write (the start-up queries, for a terminal that must see them first).
  explicit TerminalSession(std::string_view first = {});
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  void Restore();
  // The bytes that give the terminal its cursor's shape and colour back,
  // written on every way out from now on; none (the start) while neither
  // was ever changed.
  void SetCursorShapeRestore(std::string_view bytes);
  // Bytes written first on every way out, for what the terminal's clearing
  // does not remove (a picture the terminal outside tmux shows).
  void SetFarewell(std::string_view bytes);

  TerminalSize Size() const;
  // The window's size in pixels as the terminal reports it; 0 where it does not.
  struct PixelSize {
    int width = 0;
    int height = 0;
  };
  PixelSize Pixels() const;
  // Writes all of the bytes, in one write when the terminal takes them.
  void Write(std::string_view bytes);

  struct Wake {
    bool input = false;    // bytes can be read
    bool resized = false;  // the terminal changed its size
    bool hangUp = false;   // the terminal is gone
  };
  // Sleeps in poll(2) until input, a resize or the timeout (none: no limit).
  Wake Wait(std::optional<std::chrono::milliseconds> timeout);
  // The input that is there, without waiting; empty when there is none.
  std::string ReadAvailable();
  // Whether the terminal was resized since the last call.
  // What happened to the terminal since the last call: a resize, or a stop
  // and continue, after which it shows nothing of the program's.
  TerminalSignals::Notices TakeNotices() {
    return signals_ ? signals_->Take() : TerminalSignals::Notices{};
  }
  bool hungUp() const { return hungUp_; }

 private:
  std::string LeaveSequence() const;
  std::string SignalRestore() const;

  termios saved_{};
  std::string cursorShapeRestore_;
  std::string farewell_;
  bool active_ = false;
  bool hungUp_ = false;
  std::unique_ptr<TerminalSignals> signals_;
};

}  // namespace kelvoran::platform::terminal
