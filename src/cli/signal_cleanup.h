#pragma once

#include <signal.h>

#include <string>

namespace kelvoran::cli {

// While it lives, a signal that ends the process first removes the files
// registered with it (half-written temporaries), then ends the process as it
// would have without it: the same signal, the same exit status. Only signals
// whose disposition is the default are taken, so one the caller ignores (as
// nohup ignores SIGHUP) stays ignored. SIGPIPE and SIGXFSZ are ignored
// meanwhile, so a reader gone from a pipe and a file size limit are errors
// of the write (EPIPE, EFBIG) with a message, not a silent end. One at a
// time; a second one while the first lives throws std::logic_error.
class SignalCleanup {
 public:
  SignalCleanup();
  ~SignalCleanup();
  SignalCleanup(const SignalCleanup&) = delete;
  SignalCleanup& operator=(const SignalCleanup&) = delete;

  // Throws std::length_error when the path or the number of them is too long.
  void Add(const std::string& path);
  void Remove(const std::string& path);
  // Every signal waits from Block to the matching Unblock (they nest): around
  // a rename and the Remove of its path, no handler removes the file just
  // moved into place.
  void Block();
  void Unblock();

 private:
  sigset_t saved_{};
  int depth_ = 0;
};

}  // namespace kelvoran::cli
