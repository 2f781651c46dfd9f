#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

namespace kelvoran::platform {

// While it lives, a signal that ends the process first ends the child
// process group registered with it (and waits for its leader), cuts the
// files registered for it back to their length (a file grown in place before
// it is written), removes the files registered with it (half-written
// temporaries), then the folders (left empty by those files), and then ends
// the process as it would have
// without it: the same signal, the same exit status. Only signals whose
// disposition is the default are taken, so one the caller ignores (as nohup
// ignores SIGHUP) stays ignored. SIGPIPE and SIGXFSZ are ignored meanwhile,
// so a reader gone from a pipe and a file size limit are errors of the write
// (EPIPE, EFBIG) with a message, not a silent end. One at a time; a second
// one while the first lives throws std::logic_error.
class SignalCleanup {
 public:
  SignalCleanup();
  ~SignalCleanup();
  SignalCleanup(const SignalCleanup&) = delete;
  SignalCleanup& operator=(const SignalCleanup&) = delete;

  // Throws std::length_error when the path or the number of them is too long.
  void Add(const std::string& path);
  void AddFolder(const std::string& path);
  // Removes a file or a folder from the list.
  void Remove(const std::string& path);
  // The open file to cut back to `size` bytes, and no longer.
  void AddTruncation(int fd, off_t size);
  void RemoveTruncation(int fd);
  // The child that leads a process group of its own; 0 for none.
  void SetChild(pid_t child);
  // Every signal waits from Block to the matching Unblock (they nest): around
  // a rename and the Remove of its path, no handler removes the file just
  // moved into place.
  void Block();
  void Unblock();
  // In a child process forked between Block and Unblock, before it runs
  // another program: the signal mask and the dispositions as they were
  // before this took them. Async-signal-safe.
  void RestoreInChild() const;

 private:
  sigset_t saved_{};
  int depth_ = 0;
};

}  // namespace kelvoran::platform
