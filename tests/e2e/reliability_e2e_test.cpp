#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "e2e/e2e_fixture.h"
#include "e2e/in_memory_design_screen.h"

namespace kelvoran::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How long the program may take over a megabyte of keys.
constexpr auto kPasteTime = 5s * kSanitizerSlowdown;

std::string Repeated(int count, char c) {
  return std::string(static_cast<std::size_t>(count), c);
}

// A megabyte pasted into a question: the line holds its first 255
// characters, every further one only rings the bell, and the program is
// still there for the next keys once the paste is through.
using PasteOnPty = ProgramOnPty;

TEST_F(PasteOnPty, AMegabytePastedIntoAQuestionStopsAt255Characters) {
  const ScreenView text(terminal, kTextRows);
  WaitForTitle();
  terminal.Send("\r");
  ASSERT_TRUE(Answered(terminal, text, kDesignTypeQuestion, "N\r"));
  ASSERT_TRUE(terminal.WaitUntil([&] { return Asking(text, kSupplyQuestion); }));
  // The Left arrow after the paste shows when the program has taken all of it.
  const auto start = Clock::now();
  terminal.Send("\x1b[200~" + Repeated(1 << 20, '7') + "\x1b[201~\x1b[D");
  const bool taken = terminal.WaitUntil(
      [&] { return text.Cursor() == std::make_pair(14, 62); },
      std::chrono::duration_cast<std::chrono::milliseconds>(kPasteTime - (Clock::now() - start)));
  const auto elapsed = Clock::now() - start;
  ASSERT_TRUE(taken) << "the paste is not through after " << kPasteTime.count() << " s:\n"
                     << terminal.ScreenDump();
  // From row 11, column 48: 33 + 80 + 80 + 62 characters.
  EXPECT_EQ(text.Text(11, 48, 33), Repeated(33, '7'));
  EXPECT_EQ(text.Row(12), Repeated(80, '7'));
  EXPECT_EQ(text.Row(13), Repeated(80, '7'));
  EXPECT_EQ(text.Text(14, 1, 80), Repeated(62, '7') + Repeated(18, ' '));
  // The refused rest of the paste rings the bell, not once for each key.
  const auto bells = std::count(terminal.output().begin(), terminal.output().end(), '\a');
  EXPECT_GE(bells, 1);
  EXPECT_LT(bells, 1000);
  // Esc erases the line, and a normal answer goes on to the next question.
  terminal.Send("\x1b");
  ASSERT_TRUE(terminal.WaitUntil([&] { return Asking(text, kSupplyQuestion); }))
      << terminal.ScreenDump();
  EXPECT_EQ(text.Text(11, 48, 33), Repeated(33, ' '));
  EXPECT_EQ(text.Row(13), Repeated(80, ' '));
  terminal.Send("12\r");
  ASSERT_TRUE(terminal.WaitUntil([&] { return Asking(text, kPulseQuestion); }, 3s))
      << terminal.ScreenDump();
  RecordProperty(
      "paste_ms",
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
}

// Resizes the terminal and waits until the screen stands as it stood before,
// centred in the new size, with nothing around it and the cursor where it was.
::testing::AssertionResult RedrawnCentred(PtyTerminal& terminal, const ScreenView& view, int rows,
                                          int columns) {
  const std::string picture = view.Picture();
  const bool cursorShown = terminal.cursorVisible();
  const auto cursor = view.Cursor();
  terminal.Resize(rows, columns);
  if (terminal.WaitUntil([&] {
        return view.Picture() == picture && view.SurroundingsBlank() &&
               terminal.cursorVisible() == cursorShown && (!cursorShown || view.Cursor() == cursor);
      })) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "not redrawn centred in " << columns << " x " << rows << ":\n"
         << terminal.ScreenDump();
}

TEST(ResizeOnPty, RedrawsTheTitleScreenCentred) {
  PtyTerminal terminal(KELVORAN_BINARY);
  const ScreenView text(terminal, kTextRows);
  ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
  terminal.Send("ab");
  ASSERT_TRUE(terminal.WaitUntil([&] { return text.Cursor() == std::make_pair(25, 57); }));
  ASSERT_TRUE(RedrawnCentred(terminal, text, 31, 100));
  EXPECT_EQ(text.top(), 3);
  EXPECT_EQ(text.left(), 10);
}

TEST(ResizeOnPty, RedrawsTheDialogWhileAnAnswerIsTypedAndAfterATooSmallTerminal) {
  PtyTerminal terminal(KELVORAN_BINARY);
  const ScreenView text(terminal, kTextRows);
  ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
  terminal.Send("\r");
  ASSERT_TRUE(Answered(terminal, text, kDesignTypeQuestion, "N\r"));
  ASSERT_TRUE(Answered(terminal, text, kSupplyQuestion, "12"));
  ASSERT_TRUE(terminal.WaitUntil([&] { return text.Cursor() == std::make_pair(11, 50); }));
  ASSERT_TRUE(RedrawnCentred(terminal, text, 27, 90));
  const std::string picture = text.Picture();
  terminal.Resize(21, 90);
  ASSERT_TRUE(terminal.WaitForText("Terminal too small: needs 80 x 22")) << terminal.ScreenDump();
  terminal.Resize(27, 90);
  ASSERT_TRUE(terminal.WaitUntil([&] { return text.Picture() == picture; }))
      << terminal.ScreenDump();
  // The answer typed before goes on from where it was.
  terminal.Send("\r");
  ASSERT_TRUE(terminal.WaitUntil([&] { return Asking(text, kPulseQuestion); }))
      << terminal.ScreenDump();
  EXPECT_EQ(text.Text(11, 48, 2), "12");
}

// The worked example's design screen whole in the braille fallback, at 80 x 30.
constexpr std::string_view kWorkedExampleKeys = "\rN\r12\r0.001\r5\r";

TEST(ResizeOnPty, RedrawsTheResultsPanelCentred) {
  PtyTerminal terminal(KELVORAN_BINARY, {.rows = kGraphicsRows, .columns = kScreenColumns});
  const ScreenView graphics(terminal, kGraphicsRows);
  ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));
  ASSERT_TRUE(ComesToShow(terminal, InMemoryFallbackFrame(kWorkedExampleKeys)));
  ASSERT_TRUE(RedrawnCentred(terminal, graphics, 34, 100));
  EXPECT_TRUE(graphics.Shows(5, 10, " 12 K" + Utf8(U'\u03A9')));
  terminal.Send("N");
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0})) << Describe(*status);
  ExpectTerminalRestored(terminal);
}

// A figure of the process from /proc/<pid>/status, such as VmRSS (kB).
long StatusFigure(pid_t pid, std::string_view name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(name) && line.size() > name.size() && line[name.size()] == ':') {
      return std::stol(line.substr(name.size() + 1));
    }
  }
  return -1;
}

// Reports the program never asked for (a mouse that reports on its own) are
// dropped as they come: memory stays where it was.
TEST(RepliesAfterStartUp, AMillionMouseReportsLeaveMemoryAsItWas) {
  PtyTerminal::Options options;
  // Freed memory is given back at once under the sanitizers too.
  const char* inherited = std::getenv("ASAN_OPTIONS");
  options.environment.emplace_back(
      "ASAN_OPTIONS", std::string(inherited ? inherited : "") + ":quarantine_size_mb=1");
  PtyTerminal terminal(KELVORAN_BINARY, options);
  const ScreenView text(terminal, kTextRows);
  ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
  const long before = StatusFigure(terminal.pid(), "VmRSS");
  std::string burst;
  for (int i = 0; i < 10'000; ++i) burst += "\x1b[<0;" + std::to_string(i % 80 + 1) + ";12M";
  for (int i = 0; i < 100; ++i) terminal.Send(burst);
  // Typed after the reports, shown once they are all taken.
  terminal.Send("ab");
  ASSERT_TRUE(terminal.WaitUntil([&] { return text.Cursor() == std::make_pair(25, 57); },
                                 10s * kSanitizerSlowdown))
      << terminal.ScreenDump();
  const long after = StatusFigure(terminal.pid(), "VmRSS");
  ASSERT_GT(before, 0);
  // Under the sanitizers the program starts far larger: its growth counts.
  EXPECT_LT(kSanitizerSlowdown == 1 ? after : after - before, 10 * 1024)
      << "resident " << before << " kB before, " << after << " kB after";
  EXPECT_EQ(text.Text(25, 55, 2), "ab");
  RecordProperty("rss_kb_before", static_cast<int>(before));
  RecordProperty("rss_kb_after", static_cast<int>(after));
}

// A reply cut in two by more than the Esc timeout is still a reply: its
// tail never reaches the line being typed.
TEST_F(ProgramOnPty, SplitReplyAtAQuestionIsNotTyped) {
  const ScreenView text(terminal, kTextRows);
  WaitForTitle();
  terminal.Send("\r");
  ASSERT_TRUE(Answered(terminal, text, kDesignTypeQuestion, "N\r"));
  ASSERT_TRUE(terminal.WaitUntil([&] { return Asking(text, kSupplyQuestion); }));
  terminal.Send("1\x1b[?62;");
  terminal.WaitUntil([] { return false; }, 100ms);
  terminal.Send("4;22c2");
  ASSERT_TRUE(terminal.WaitUntil([&] { return text.Cursor() == std::make_pair(11, 50); }))
      << terminal.ScreenDump();
  EXPECT_EQ(text.Text(11, 48, 8), "12      ");
}

// A paste whose end never comes: after a quiet moment the keys are keys again.
TEST_F(ProgramOnPty, AnUnterminatedPasteLetsBackspaceWorkASecondLater) {
  const ScreenView text(terminal, kTextRows);
  WaitForTitle();
  terminal.Send("\r");
  ASSERT_TRUE(Answered(terminal, text, kDesignTypeQuestion, "N\r"));
  ASSERT_TRUE(terminal.WaitUntil([&] { return Asking(text, kSupplyQuestion); }));
  terminal.Send("\x1b[200~123");
  ASSERT_TRUE(terminal.WaitUntil([&] { return text.Text(11, 48, 3) == "123"; }));
  terminal.WaitUntil([] { return false; }, 1s);
  terminal.Send("\x7f");
  ASSERT_TRUE(terminal.WaitUntil([&] { return text.Text(11, 48, 3) == "12 "; }))
      << terminal.ScreenDump();
  terminal.Send("\r");
  ASSERT_TRUE(terminal.WaitUntil([&] { return Asking(text, kPulseQuestion); }))
      << terminal.ScreenDump();
}

// Waiting for Y or N wakes the program for nothing: a handful of context
// switches in 5 s, where an 8 ms poll made 625.
TEST(IdleAtTheYesNoQuestion, SleepsUntilAKeyComes) {
  PtyTerminal terminal(KELVORAN_BINARY, {.rows = kGraphicsRows, .columns = kScreenColumns});
  ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));
  ASSERT_TRUE(ComesToShow(terminal, InMemoryFallbackFrame(kWorkedExampleKeys)));
  const long before = StatusFigure(terminal.pid(), "voluntary_ctxt_switches");
  std::this_thread::sleep_for(5s);
  const long after = StatusFigure(terminal.pid(), "voluntary_ctxt_switches");
  ASSERT_GE(before, 0);
  EXPECT_LE(after - before, 5);
  terminal.Send("N");
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0})) << Describe(*status);
}

// Leaving from the graphics screen gives the terminal back as well.
TEST(RestoreOnPtyFromGraphics, AfterSigtermAtTheResultsPanel) {
  PtyTerminal terminal(KELVORAN_BINARY, {.rows = kGraphicsRows, .columns = kScreenColumns});
  const ScreenView graphics(terminal, kGraphicsRows);
  ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));
  ASSERT_TRUE(terminal.WaitUntil([&] { return ResultsShown(graphics); })) << terminal.ScreenDump();
  terminal.Signal(SIGTERM);
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, (ExitStatus{true, 128 + SIGTERM, 0})) << Describe(*status);
  ExpectTerminalRestored(terminal);
}

}  // namespace
}  // namespace kelvoran::testing
