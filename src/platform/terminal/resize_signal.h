#pragma once

namespace kelvoran::platform::terminal {

// SIGWINCH turned into something poll(2) can wait for: the handler writes a
// byte into a pipe whose reading end is fd().
class ResizeSignal {
 public:
  ResizeSignal();
  ~ResizeSignal();
  ResizeSignal(const ResizeSignal&) = delete;
  ResizeSignal& operator=(const ResizeSignal&) = delete;

  int fd() const { return readEnd_; }
  // Whether the terminal was resized since the last call.
  bool Take();

 private:
  int readEnd_ = -1;
};

}  // namespace kelvoran::platform::terminal
