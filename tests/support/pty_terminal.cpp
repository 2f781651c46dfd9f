#include "support/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace kelvoran::testing {

namespace {

using Clock = std::chrono::steady_clock;

// After the program has ended, output it wrote may still be on its way
// through the pty: reading goes on until it has been quiet this long.
constexpr std::chrono::milliseconds kQuietAfterExit{20};

void SetCloseOnExec(int fd) {
  fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

ExitStatus StatusOf(int raw) {
  if (WIFEXITED(raw)) return {true, WEXITSTATUS(raw), 0};
  return {false, 0, WIFSIGNALED(raw) ? WTERMSIG(raw) : 0};
}

// Environment for the child: the given variables, plus the sanitizer settings
// of the test run so a sanitized program reports the same way.
std::vector<std::string> ChildEnvironment(
    const std::vector<std::pair<std::string, std::string>>& given) {
  std::vector<std::string> environment;
  for (const auto& [name, value] : given) environment.push_back(name + "=" + value);
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
  }
  return environment;
}

[[noreturn]] void ExecChild(const std::string& binary, const std::vector<std::string>& environment) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(binary.c_str()), nullptr};
  execve(binary.c_str(), argv, envp.data());
  _exit(127);
}

void OnTerminalOutput(const char* bytes, std::size_t length, void* user) {
  // The terminal's answers to queries go back to the program as input.
  const int master = *static_cast<int*>(user);
  while (length > 0) {
    const ssize_t written = write(master, bytes, length);
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

}  // namespace

std::string Describe(const ExitStatus& status) {
  if (status.exited) return "exit code " + std::to_string(status.code);
  return "signal " + std::to_string(status.signal) + " (" + strsignal(status.signal) + ")";
}


PtyTerminal::PtyTerminal(std::string binary, Options options)
    : rows_(options.rows), columns_(options.columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  SetCloseOnExec(master_);
  SetCloseOnExec(slave_);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  tcgetattr(slave_, &before_);
  int errorEnds[2];
  if (pipe2(errorEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  errorPipe_ = errorEnds[0];
  fcntl(errorPipe_, F_SETFL, fcntl(errorPipe_, F_GETFL) | O_NONBLOCK);

  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, OnTerminalOutput, &master_);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_enable_altscreen(screen_, 1);
  static VTermScreenCallbacks callbacks{};
  callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
    auto* flags = static_cast<Flags*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) flags->cursorVisible = value->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) flags->alternateScreen = value->boolean != 0;
    return 1;
  };
  vterm_screen_set_callbacks(screen_, &callbacks, &flags_);
  vterm_screen_reset(screen_, 1);

  const std::vector<std::string> environment = ChildEnvironment(options.environment);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    dup2(errorEnds[1], STDERR_FILENO);
    ExecChild(binary, environment);
  }
  close(errorEnds[1]);
}

PtyTerminal::~PtyTerminal() {
  if (!status_) {
    kill(pid_, SIGKILL);
    int raw = 0;
    waitpid(pid_, &raw, 0);
  }
  vterm_free(vterm_);
  close(master_);
  close(slave_);
  if (errorPipe_ >= 0) close(errorPipe_);
}

void PtyTerminal::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written < 0 && errno == EAGAIN) {
      Pump(std::chrono::milliseconds(1));
      continue;
    }
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void PtyTerminal::Signal(int signal) {
  kill(pid_, signal);
}

void PtyTerminal::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vterm_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtyTerminal::Pump(std::chrono::milliseconds timeout) {
  pollfd watched[2] = {{master_, POLLIN, 0}, {errorPipe_, POLLIN, 0}};
  // Both are read even when poll sees nothing: output on its way through the
  // pty is only handed over by a read.
  poll(watched, errorPipe_ >= 0 ? 2 : 1, static_cast<int>(timeout.count()));
  {
    char buffer[65536];
    for (;;) {
      const ssize_t count = read(master_, buffer, sizeof buffer);
      if (count <= 0) break;
      output_.append(buffer, static_cast<std::size_t>(count));
      vterm_input_write(vterm_, buffer, static_cast<std::size_t>(count));
    }
    while (errorPipe_ >= 0) {
      const ssize_t count = read(errorPipe_, buffer, sizeof buffer);
      if (count == 0) {
        // The program and everything it started have closed standard error.
        close(errorPipe_);
        errorPipe_ = -1;
      }
      if (count <= 0) break;
      errors_.append(buffer, static_cast<std::size_t>(count));
    }
    vterm_screen_flush_damage(screen_);
  }
  Reap();
}

void PtyTerminal::Reap() {
  if (status_) return;
  int raw = 0;
  if (waitpid(pid_, &raw, WNOHANG) != pid_) return;
  status_ = StatusOf(raw);
  // Drain what the program wrote before it ended.
  std::size_t seen = output_.size() + errors_.size();
  for (;;) {
    Pump(kQuietAfterExit);
    if (output_.size() + errors_.size() == seen) break;
    seen = output_.size() + errors_.size();
  }
}

bool PtyTerminal::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    const auto now = Clock::now();
    if (now >= deadline) return false;
    Pump(std::min(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now),
                  std::chrono::milliseconds(10)));
  }
}

bool PtyTerminal::WaitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return ScreenContains(text); }, timeout);
}

std::optional<ExitStatus> PtyTerminal::WaitForExit(std::chrono::milliseconds timeout) {
  WaitUntil([&] { return status_.has_value(); }, timeout);
  return status_;
}

char32_t PtyTerminal::Character(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

platform::Rgb PtyTerminal::Foreground(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  vterm_screen_convert_color_to_rgb(screen_, &cell.fg);
  return {cell.fg.rgb.red, cell.fg.rgb.green, cell.fg.rgb.blue};
}

platform::Rgb PtyTerminal::Background(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  vterm_screen_convert_color_to_rgb(screen_, &cell.bg);
  return {cell.bg.rgb.red, cell.bg.rgb.green, cell.bg.rgb.blue};
}

bool PtyTerminal::Blinks(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell.attrs.blink != 0;
}

std::string PtyTerminal::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) AppendUtf8(text, Character(row, column));
  return text;
}

std::string PtyTerminal::ColourRow(int row, const std::map<std::uint8_t, char>& legend) const {
  const auto paletteNumber = [](platform::Rgb rgb) {
    for (int colour = 0; colour < 16; ++colour) {
      if (platform::PaletteRgb(colour) == rgb) return colour;
    }
    return -1;
  };
  std::string colours;
  for (int column = 1; column <= columns_; ++column) {
    const int foreground = paletteNumber(Foreground(row, column));
    const int background = paletteNumber(Background(row, column));
    auto found = legend.find(static_cast<std::uint8_t>(background * 16 + foreground));
    colours += foreground < 0 || background < 0 || background > 7 || found == legend.end()
                   ? '?'
                   : found->second;
  }
  return colours;
}

bool PtyTerminal::ScreenContains(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row) {
    if (RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

std::string PtyTerminal::ScreenDump() const {
  std::string dump;
  for (int row = 1; row <= rows_; ++row) dump += RowText(row) + "\n";
  return dump;
}

std::pair<int, int> PtyTerminal::Cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return {position.row + 1, position.col + 1};
}

bool PtyTerminal::penIsDefault() const {
  VTermState* state = vterm_obtain_state(vterm_);
  VTermValue value{};
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  const bool defaultForeground = VTERM_COLOR_IS_DEFAULT_FG(&value.color);
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  const bool defaultBackground = VTERM_COLOR_IS_DEFAULT_BG(&value.color);
  bool plain = true;
  for (VTermAttr attribute : {VTERM_ATTR_BOLD, VTERM_ATTR_BLINK, VTERM_ATTR_REVERSE,
                              VTERM_ATTR_ITALIC, VTERM_ATTR_UNDERLINE}) {
    value = {};
    vterm_state_get_penattr(state, attribute, &value);
    if (value.number != 0) plain = false;
  }
  return defaultForeground && defaultBackground && plain;
}

std::map<int, bool> PtyTerminal::PrivateModes() const {
  std::map<int, bool> modes;
  std::size_t at = 0;
  while ((at = output_.find("\x1b[?", at)) != std::string::npos) {
    at += 3;
    std::vector<int> numbers{0};
    while (at < output_.size() && (std::isdigit(static_cast<unsigned char>(output_[at])) ||
                                   output_[at] == ';')) {
      if (output_[at] == ';') {
        numbers.push_back(0);
      } else {
        numbers.back() = numbers.back() * 10 + (output_[at] - '0');
      }
      ++at;
    }
    if (at < output_.size() && (output_[at] == 'h' || output_[at] == 'l')) {
      for (int number : numbers) modes[number] = output_[at] == 'h';
    }
  }
  return modes;
}

termios PtyTerminal::AttributesNow() const {
  termios now{};
  tcgetattr(slave_, &now);
  return now;
}

bool SameAttributes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

PlainRun RunWithoutTerminal(const std::string& binary) {
  int input[2], output[2], errors[2];
  if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0 ||
      pipe2(errors, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const std::vector<std::string> environment =
      ChildEnvironment({{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}});
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setsid();
    dup2(input[0], STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    ExecChild(binary, environment);
  }
  close(input[0]);
  close(output[1]);
  close(errors[1]);
  PlainRun run;
  pollfd watched[2] = {{output[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
  int open = 2;
  while (open > 0 && poll(watched, 2, 5000) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (watched[i].fd < 0 || watched[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t count = read(watched[i].fd, buffer, sizeof buffer);
      if (count <= 0) {
        close(watched[i].fd);
        watched[i].fd = -1;
        --open;
        continue;
      }
      (i == 0 ? run.output : run.errors).append(buffer, static_cast<std::size_t>(count));
    }
  }
  close(input[1]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  run.status = StatusOf(raw);
  return run;
}

}  // namespace kelvoran::testing
