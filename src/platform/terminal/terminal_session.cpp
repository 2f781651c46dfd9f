#include "platform/terminal/terminal_session.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/terminal/terminal_codes.h"

namespace kelvoran::platform::terminal {

namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;

// Every key arrives as the byte it sends: no echo, no line editing, no
// signals from Ctrl-C or Ctrl-Z, no XON/XOFF, no CR/NL translation on input,
// no output processing.
termios RawAttributes(termios attributes) {
  attributes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                               ICRNL | IXON | IXOFF);
  attributes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  attributes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  attributes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  attributes.c_cflag |= CS8;
  attributes.c_cc[VMIN] = 1;
  attributes.c_cc[VTIME] = 0;
  return attributes;
}

}  // namespace

bool TerminalSession::Available() {
  return isatty(kInput) == 1 && isatty(kOutput) == 1;
}

TerminalSession::TerminalSession(std::string_view first) {
  if (tcgetattr(kInput, &saved_) != 0) {
    throw std::system_error(errno, std::generic_category(), "tcgetattr");
  }
  const termios raw = RawAttributes(saved_);
  const std::string restore = SignalRestore();
  signals_ = std::make_unique<TerminalSignals>(
      TerminalSignals::Terminal{kInput, kOutput, saved_, raw, restore, codes::kEnter});
  if (tcsetattr(kInput, TCSAFLUSH, &raw) != 0) {
    const int error = errno;
    signals_.reset();
    throw std::system_error(error, std::generic_category(), "tcsetattr");
  }
  active_ = true;
  std::string enter(first);
  enter += codes::kEnter;
  Write(enter);
}

TerminalSession::~TerminalSession() {
  Restore();
}

void TerminalSession::Restore() {
  if (!active_) return;
  active_ = false;
  // Once the attributes are back, Ctrl-C, Ctrl-\ and Ctrl-Z are signals
  // again: one typed or still queued now must not end the program another way.
  signals_->IgnoreKeyboardSignals();
  // Input not read yet is thrown away: a late terminal report or a key typed
  // while the program ended does not reach the shell.
  tcflush(kInput, TCIFLUSH);
  if (signals_->holding()) {
    // A terminal that has stopped reading cannot keep the program from ending.
    if (!hungUp_) WriteRestoreBytes(kOutput, LeaveSequence());
    tcsetattr(kInput, TCSAFLUSH, &saved_);
  }
  signals_->Disarm();
}

std::string TerminalSession::LeaveSequence() const {
  std::string bytes;
  bytes.append(farewell_).append(codes::kLeaveClear).append(cursorShapeRestore_);
  bytes.append(codes::kLeaveModes);
  return bytes;
}

// A signal may come in the middle of a sequence being written: CAN ends an
// escape sequence, ST a string such as a picture (tmux ends its passthrough
// on ST only).
std::string TerminalSession::SignalRestore() const {
  std::string bytes;
  bytes.append(codes::kCancelSequence).append(codes::kStringTerminator).append(LeaveSequence());
  return bytes;
}

void TerminalSession::SetCursorShapeRestore(std::string_view bytes) {
  if (!active_ || bytes == cursorShapeRestore_) return;
  cursorShapeRestore_ = bytes;
  signals_->SetRestore(SignalRestore());
}

void TerminalSession::SetFarewell(std::string_view bytes) {
  if (!active_ || bytes == farewell_) return;
  farewell_ = bytes;
  signals_->SetRestore(SignalRestore());
}

TerminalSize TerminalSession::Size() const {
  winsize size{};
  if (ioctl(kOutput, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_row, size.ws_col};
}

TerminalSession::PixelSize TerminalSession::Pixels() const {
  winsize size{};
  if (ioctl(kOutput, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_xpixel, size.ws_ypixel};
}

void TerminalSession::Write(std::string_view bytes) {
  // Stopped, or continued in the background: the terminal is not ours.
  if (!signals_->holding()) return;
  while (!bytes.empty() && !hungUp_) {
    const ssize_t written = write(kOutput, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      pollfd ready{kOutput, POLLOUT, 0};
      poll(&ready, 1, -1);
    } else {
      hungUp_ = true;
    }
  }
}

TerminalSession::Wake TerminalSession::Wait(std::optional<std::chrono::milliseconds> timeout) {
  pollfd watched[2] = {{kInput, POLLIN, 0}, {signals_ ? signals_->fd() : -1, POLLIN, 0}};
  const int limit = timeout ? static_cast<int>(std::max<std::int64_t>(timeout->count(), 0)) : -1;
  Wake wake;
  if (poll(watched, 2, limit) < 0) {
    // A signal: the caller looks again. Any other failure would repeat at once
    // for ever, so the terminal counts as gone.
    if (errno != EINTR) wake.hangUp = hungUp_ = true;
    return wake;
  }
  wake.input = (watched[0].revents & POLLIN) != 0;
  wake.hangUp = !wake.input && (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  wake.resized = (watched[1].revents & POLLIN) != 0;
  if (wake.hangUp) hungUp_ = true;
  return wake;
}

std::string TerminalSession::ReadAvailable() {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    pollfd ready{kInput, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0 || (ready.revents & POLLIN) == 0) break;
    const ssize_t count = read(kInput, buffer, sizeof buffer);
    if (count > 0) {
      bytes.append(buffer, static_cast<std::size_t>(count));
      if (static_cast<std::size_t>(count) < sizeof buffer) break;
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      // End of input or an error on a terminal: it has gone away.
      hungUp_ = true;
      break;
    }
  }
  return bytes;
}

}  // namespace kelvoran::platform::terminal
