/*
 * Carries SIGWINCH from the handler to ordinary code through a non-blocking pipe, which Take
 * empties. The write end is file-wide because a handler gets no object, so only one ResizeSignal
 * may exist at a time.
 */
#include "platform/terminal/resize_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace kelvoran::platform::terminal {

namespace {

int gWriteEnd = -1;
struct sigaction gPrevious {};

void OnResize(int /*signal*/) {
  // write may change errno under the code the signal interrupted.
  const int saved = errno;
  const char byte = 'w';
  [[maybe_unused]] const auto written = write(gWriteEnd, &byte, 1);
  errno = saved;
}

}  // namespace

ResizeSignal::ResizeSignal() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe");
  }
  readEnd_ = ends[0];
  gWriteEnd = ends[1];
  struct sigaction action {};
  action.sa_handler = OnResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &gPrevious);
}

ResizeSignal::~ResizeSignal() {
  // The previous action is put back first, so OnResize is no longer installed when the pipe
  // closes.
  sigaction(SIGWINCH, &gPrevious, nullptr);
  close(readEnd_);
  close(gWriteEnd);
  gWriteEnd = -1;
}

bool ResizeSignal::Take() {
  bool resized = false;
  char bytes[64];
  while (read(readEnd_, bytes, sizeof bytes) > 0) resized = true;
  return resized;
}

}  // namespace kelvoran::platform::terminal
