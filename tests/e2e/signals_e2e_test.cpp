// Signals from outside: a stop gives the terminal back until the program goes
// on, a signal in the middle of a picture still gives it back, a kitty picture
// inside tmux goes with the program, and Ctrl-\ (FS) typed while the program
// ends does not end it another way.
#include <gtest/gtest.h>
#include <signal.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "e2e/e2e_fixture.h"

namespace kelvoran::testing {
namespace {

using namespace std::chrono_literals;

// The state letter of the process in /proc: 'T' while it is stopped.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t end = line.rfind(')');
  return end == std::string::npos || end + 2 >= line.size() ? '?' : line[end + 2];
}

bool Raw(const termios& attributes) {
  return (attributes.c_lflag & (ICANON | ECHO | ISIG)) == 0;
}

// As a shell's job, so that SIGTSTP stops the program (Ctrl-Z is a key there).
TEST(StopAndContinue, TheTerminalIsGivenBackWhileStoppedAndTakenAgainAfter) {
  PtyTerminal terminal(KELVORAN_BINARY, {.asJob = true});
  const ScreenView text(terminal, kTextRows);
  ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
  terminal.Send("\r");
  ASSERT_TRUE(Answered(terminal, text, kDesignTypeQuestion, "N"));
  ASSERT_TRUE(terminal.WaitUntil([&] { return text.Text(8, 47, 1) == "N"; }))
      << terminal.ScreenDump();

  terminal.Signal(SIGTSTP);
  ASSERT_TRUE(terminal.WaitUntil([&] {
    return ProcessState(terminal.pid()) == 'T' && !terminal.alternateScreen();
  })) << "not stopped with the terminal given back; state "
      << ProcessState(terminal.pid());
  ExpectTerminalRestored(terminal);

  terminal.Signal(SIGCONT);
  // The frame shows the cursor, in its colour, last.
  ASSERT_TRUE(terminal.WaitUntil([&] {
    return terminal.alternateScreen() && text.RowsContain(kDesignTypeQuestion.prompt) &&
           text.Text(8, 47, 1) == "N" && text.Cursor() == std::make_pair(8, 48) &&
           terminal.cursorVisible() && terminal.screen().cursorColour();
  })) << "not drawn again after the continue:\n"
      << terminal.ScreenDump();
  EXPECT_TRUE(Raw(terminal.AttributesNow()));
  EXPECT_TRUE(terminal.cursorVisible());  // the line editor's cursor is shown again
  EXPECT_TRUE(terminal.screen().cursorColour()) << "in the PC's colour again";
  // Enter arrives as Enter again: the dialog goes on.
  terminal.Send("\r");
  ASSERT_TRUE(terminal.WaitUntil([&] { return Asking(text, kSupplyQuestion); }))
      << terminal.ScreenDump();
  terminal.Send("q\r");
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0})) << Describe(*status);
  ExpectTerminalRestored(terminal);
}

// Ctrl-\ keeps coming while the program quits: once the terminal is given
// back it would be SIGQUIT, yet the program ends as it chose to.
TEST_F(ProgramOnPty, CtrlBackslashTypedWhileTheProgramEndsLeavesItsExitStatus) {
  const ScreenView text(terminal, kTextRows);
  WaitForTitle();
  terminal.Send("\r");
  ASSERT_TRUE(Answered(terminal, text, kDesignTypeQuestion, "q\r"));
  // Typed without a pause, from a thread of its own, until the program has ended.
  std::atomic<bool> ended{false};
  std::thread typist([&] {
    const std::string keys(16, '\x1c');
    while (!ended) {
      if (write(terminal.keyboardFd(), keys.data(), keys.size()) < 0) std::this_thread::yield();
    }
  });
  const std::optional<ExitStatus> status = terminal.WaitForExit();
  ended = true;
  typist.join();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0})) << Describe(*status);
  // The restore itself is not checked here: a signal key the terminal
  // receives once the attributes are back makes it discard output not yet
  // read, the restore's bytes among them, whatever the program does.
}

// The system call the process waits in, from /proc: 1 is write(2).
long SystemCallOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  file >> number;
  return number;
}

// What the process has yet to write in the write(2) it waits in: the bytes
// its buffer holds from where the call starts.
std::string PendingWrite(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string fd, buffer, count;
  file >> number >> fd >> buffer >> count;
  if (number != 1) return {};
  const auto address = static_cast<off_t>(std::stoull(buffer, nullptr, 16));
  const std::size_t length = std::min<std::size_t>(std::stoull(count, nullptr, 16), 1 << 22);
  std::string bytes(length, '\0');
  const int memory = open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY);
  if (memory < 0) return {};
  const ssize_t got = pread(memory, bytes.data(), length, address);
  close(memory);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

// Whether tmux, reading the output, would leave its passthrough before the
// restore: tmux ends the passthrough string on ST only (an ESC doubled
// inside it stands for one ESC), whatever comes before.
bool TmuxSeesTheRestore(std::string_view output) {
  constexpr std::string_view kPassthrough = "\x1bPtmux;";
  constexpr std::string_view kMainScreen = "\x1b[?1049l";
  // The restore's own deletion of the picture goes through the passthrough too.
  const std::size_t restore = output.rfind("\x1bPtmux;\x1b\x1b_Ga=d,");
  std::size_t at = output.rfind(kPassthrough, restore == output.npos ? restore : restore - 1);
  if (at == std::string_view::npos) return false;
  for (at += kPassthrough.size(); at + 1 < output.size(); ++at) {
    if (output[at] != '\x1b') continue;
    if (output[at + 1] == '\\') return output.find(kMainScreen, at) != std::string_view::npos;
    ++at;  // an escaped ESC, or ESC and a byte, both inside the string
  }
  return false;
}

// A picture through tmux's passthrough is being written to a terminal that
// has stopped reading when SIGTERM comes: the restore closes the string.
// Starts the program inside "tmux" in front of kitty, enters the worked
// example and stops reading at its last question. The compressed picture
// alone fits in the pty, so the dialog is first drawn anew for a few resizes
// nobody reads. True when the program is then stuck writing the picture; a
// start-up reply that comes too late on a busy machine gives braille cells,
// which the pty holds whole.
bool StuckInAPicture(PtyTerminal& terminal) {
  const ScreenView text(terminal, kTextRows);
  if (!terminal.WaitForText(kTitlePrompt)) return false;
  terminal.Send("\r");
  if (!AnswerQuestion(terminal, text, kDesignTypeQuestion, "N\r") ||
      !AnswerQuestion(terminal, text, kSupplyQuestion, "12\r") ||
      !AnswerQuestion(terminal, text, kPulseQuestion, "0.001\r") ||
      !terminal.WaitUntil([&] { return Asking(text, kToleranceQuestion); })) {
    return false;
  }
  // Nothing is read from now on.
  for (int resize = 0; resize < 3; ++resize) {
    terminal.Resize(kGraphicsRows, kScreenColumns + resize % 2);
    std::this_thread::sleep_for(30ms);
  }
  terminal.Send("5\r");
  const auto deadline = std::chrono::steady_clock::now() + 3s * kSanitizerSlowdown;
  while (std::chrono::steady_clock::now() < deadline) {
    if (SystemCallOf(terminal.pid()) == 1 && ProcessState(terminal.pid()) == 'S') return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// A picture through tmux's passthrough is being written to a terminal that
// has stopped reading when SIGTERM comes: the restore closes the string.
TEST(SignalDuringAPicture, TheRestoreClosesTmuxsPassthroughFirst) {
  PtyTerminal::Options options;
  options.rows = kGraphicsRows;
  // The largest cells there are: a picture far larger than the pty holds.
  options.pixelWidth = 64 * kScreenColumns;
  options.pixelHeight = 128 * kGraphicsRows;
  options.environment = {{"TERM", "screen-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}};
  options.queryAnswer = "\x1b_Gi=31;OK\x1b\\\x1b[?1;2c";
  for (int attempt = 0; attempt < 4; ++attempt) {
    PtyTerminal terminal(KELVORAN_BINARY, options);
    if (!StuckInAPicture(terminal)) continue;
    terminal.Signal(SIGTERM);
    std::this_thread::sleep_for(100ms);
    const auto status = terminal.WaitForExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (ExitStatus{true, 128 + SIGTERM, 0})) << Describe(*status);
    EXPECT_NE(terminal.output().find("\x1bPtmux;\x1b\x1b_Ga=t"), std::string::npos)
        << "stuck before the picture";
    EXPECT_TRUE(TmuxSeesTheRestore(terminal.output()));
    ExpectTerminalRestored(terminal);
    return;
  }
  FAIL() << "the program was never stuck writing its picture";
}

// A terminal that has stopped taking output for good while a picture is
// written: SIGTERM still ends the program within a moment, with its own
// status.
TEST(SignalDuringAPicture, EndsTheProgramWhenTheTerminalNeverReadsAgain) {
  struct Protocol {
    const char* name;
    const char* term;
    std::string_view answer;
    std::string_view pictureData;  // found in every part of a picture
  };
  // The largest cells there are: a picture far larger than the pty holds.
  constexpr Protocol kProtocols[] = {
      {"sixel", "xterm-256color", "\x1b[6;64;32t\x1b[?63;1;2;4;6c", "-#"},
      {"kitty", "xterm-kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", "\x1b_G"},
  };
  for (const Protocol& protocol : kProtocols) {
    SCOPED_TRACE(protocol.name);
    PtyTerminal::Options options;
    options.rows = kGraphicsRows;
    options.pixelWidth = 32 * kScreenColumns;
    options.pixelHeight = 64 * kGraphicsRows;
    options.environment = {{"TERM", protocol.term}};
    options.queryAnswer = std::string(protocol.answer);
    int stuck = 0;
    for (int attempt = 0; attempt < 6 && stuck < 3; ++attempt) {
      PtyTerminal terminal(KELVORAN_BINARY, options);
      if (!StuckInAPicture(terminal) ||
          PendingWrite(terminal.pid()).find(protocol.pictureData) == std::string::npos) {
        continue;
      }
      ++stuck;
      // Beside a full pty the kernel keeps a little room, where a short
      // restore would still fit; a terminal that takes nothing leaves none.
      terminal.SuspendOutput();
      const auto signalled = std::chrono::steady_clock::now();
      terminal.Signal(SIGTERM);
      const auto status = terminal.WaitForExitUnread(3s * kSanitizerSlowdown);
      ASSERT_TRUE(status) << "still running 3 s after SIGTERM";
      std::cout << protocol.name << ": ended "
                << std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now() - signalled)
                       .count()
                << " ms after SIGTERM\n";
      EXPECT_EQ(*status, (ExitStatus{true, 128 + SIGTERM, 0})) << Describe(*status);
      // Nothing written reaches such a terminal; its settings are given back.
      EXPECT_TRUE(SameAttributes(terminal.attributesBefore(), terminal.AttributesNow()));
    }
    EXPECT_EQ(stuck, 3) << "the program was not stuck writing its picture three times";
  }
}

// Inside tmux a kitty picture stands on the terminal outside, and tmux's
// clearing of its pane leaves it there over the shell: giving the terminal
// back deletes it, before the main screen is back.
TEST(KittyPictureInsideTmux, IsDeletedWhenASignalGivesTheTerminalBack) {
  constexpr std::string_view kPlacement = "\x1bPtmux;\x1b\x1b_Ga=p,";
  constexpr std::string_view kDeletion = "\x1bPtmux;\x1b\x1b_Ga=d,d=I,i=7,";
  for (const int signal : {SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU}) {
    SCOPED_TRACE(signal);
    PtyTerminal::Options options;
    options.rows = kGraphicsRows;
    options.environment = {{"TERM", "screen-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}};
    options.queryAnswer = "\x1b_Gi=31;OK\x1b\\\x1b[?1;2c";
    options.asJob = true;  // so that SIGTSTP stops it
    PtyTerminal terminal(KELVORAN_BINARY, options);
    ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));
    const std::string& output = terminal.output();
    ASSERT_TRUE(terminal.WaitUntil([&] { return output.find(kPlacement) != output.npos; }));
    terminal.Signal(signal);
    ASSERT_TRUE(terminal.WaitUntil([&] { return !terminal.alternateScreen(); }));
    const std::size_t deleted = output.find(kDeletion, output.rfind(kPlacement));
    ASSERT_NE(deleted, output.npos) << "the picture stays";
    EXPECT_LT(deleted, output.rfind("\x1b[?1049l"));
  }
}

}  // namespace
}  // namespace kelvoran::testing
