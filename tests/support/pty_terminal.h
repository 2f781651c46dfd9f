#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/virtual_terminal.h"

namespace kelvoran::testing {

// How a child process ended.
struct ExitStatus {
  bool exited = false;  // ended by exit(), with `code`
  int code = 0;
  int signal = 0;  // the signal that ended it, when not exited
  bool operator==(const ExitStatus&) const = default;
};

std::string Describe(const ExitStatus& status);

// The real program on a pseudo-terminal, with libvterm as the terminal: keys
// go in as bytes, the screen is read back cell by cell. Standard error goes
// to a pipe of its own so it can be read apart from the screen.
class PtyTerminal {
 public:
  struct Options {
    int rows = 25;
    int columns = 80;
    std::vector<std::pair<std::string, std::string>> environment = {{"TERM", "xterm-256color"},
                                                                    {"COLORTERM", "truecolor"}};
    // When set, these bytes answer the program's start-up queries in place of
    // libvterm's own answers (empty: a terminal that answers nothing).
    std::optional<std::string> queryAnswer = std::nullopt;
    // Bytes that follow the answer that long after it, as a reply passed on
    // by tmux from the terminal outside arrives after tmux's own.
    std::string lateAnswer{};
    std::chrono::milliseconds lateAnswerDelay{0};
    // False: a terminal without an alternate screen.
    bool alternateScreen = true;
    // The window's size in pixels the pty reports; 0 for none.
    int pixelWidth = 0;
    int pixelHeight = 0;
    // The folder the program starts in; empty: the test's own.
    std::string workingDirectory{};
    // The user and group the program runs as, without supplementary groups
    // (only root can change them); nothing: the test's own.
    std::optional<std::pair<uid_t, gid_t>> user{};
    // Runs the program as a shell runs a job: in a process group of its own,
    // the terminal's foreground one, under a parent that waits for it. Only
    // then do stop signals stop it (the kernel does not stop a process group
    // that nobody could continue).
    bool asJob = false;
    // A program that runs the binary, with its arguments (the binary follows
    // them), such as valgrind; empty: the binary itself.
    std::vector<std::string> launcher{};
  };

  PtyTerminal(const std::string& binary, Options options);
  explicit PtyTerminal(const std::string& binary) : PtyTerminal(binary, Options{}) {}
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // The program's process.
  pid_t pid() const { return programPid_; }
  void Send(std::string_view bytes);
  // The terminal's keyboard end, for a test that types from a thread of its
  // own while this one reads the screen.
  int keyboardFd() const { return master_; }
  void Signal(int signal);
  // Changes the terminal's size; the kernel tells the program by SIGWINCH.
  void Resize(int rows, int columns);

  // Reads the program's output until `done` holds or the time is up.
  bool WaitUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(5));
  bool WaitForText(std::string_view text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Reads output until the program has ended; nothing if it does not in time.
  std::optional<ExitStatus> WaitForExit(
      std::chrono::milliseconds timeout = std::chrono::seconds(5));
  bool exited() const { return status_.has_value(); }
  // Suspends the pty's output (as XOFF does): every write waits, however
  // short, as with a terminal that takes nothing at all.
  void SuspendOutput();
  // Waits for the program to end without reading any of its output, as a
  // terminal that has stopped reading; what it wrote is read once it has ended.
  std::optional<ExitStatus> WaitForExitUnread(std::chrono::milliseconds timeout);

  // The terminal's screen and state as the program's output left them.
  const VirtualTerminal& screen() const { return screen_; }
  std::string RowText(int row) const { return screen_.RowText(row); }
  std::string ColourRow(int row, const std::map<std::uint8_t, char>& legend) const {
    return screen_.ColourRow(row, legend);
  }
  bool ScreenContains(std::string_view text) const { return screen_.ScreenContains(text); }
  std::string ScreenDump() const { return screen_.ScreenDump(); }
  std::pair<int, int> Cursor() const { return screen_.Cursor(); }
  bool cursorVisible() const { return screen_.cursorVisible(); }
  std::optional<std::pair<int, int>> EditCursor() const { return screen_.EditCursor(); }
  bool alternateScreen() const { return screen_.alternateScreen(); }
  bool penIsDefault() const { return screen_.penIsDefault(); }
  // The last setting of each private mode (CSI ? n h / l) seen in the output.
  std::map<int, bool> PrivateModes() const;

  // Everything the program wrote to the terminal, and to standard error.
  const std::string& output() const { return output_; }
  const std::string& errorOutput() const { return errors_; }
  // Terminal attributes when the program started, and now.
  const termios& attributesBefore() const { return before_; }
  termios AttributesNow() const;

 private:
  void Pump(std::chrono::milliseconds timeout);
  void Reap();
  void Drain();

  int master_ = -1;
  int slave_ = -1;  // kept open so the attributes can be read after the program ends
  int errorPipe_ = -1;
  pid_t pid_ = -1;  // the child waited for: the program, or its parent for a job
  pid_t programPid_ = -1;
  VirtualTerminal screen_;
  termios before_{};
  std::string output_;
  std::string errors_;
  std::optional<ExitStatus> status_;
  std::optional<std::string> queryAnswer_;
  std::string lateAnswer_;
  std::chrono::milliseconds lateAnswerDelay_{0};
  std::optional<std::chrono::steady_clock::time_point> lateAnswerDue_;
};

// The program run with pipes in place of a terminal.
struct PlainRun {
  ExitStatus status;
  std::string output;
  std::string errors;
};
PlainRun RunWithoutTerminal(const std::string& binary);

// Whether two sets of terminal attributes are the same in every setting.
bool SameAttributes(const termios& a, const termios& b);

}  // namespace kelvoran::testing
