// How the program meets terminals that differ from xterm: no alternate
// screen, GNU screen, st's key forms, a reported cursor style, tmux in front
// of kitty.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "e2e/e2e_fixture.h"

namespace kelvoran::testing {
namespace {

using namespace std::chrono_literals;

// The last DECSCUSR (ESC [ digits SP q) the program wrote; empty when none.
std::string LastCursorShape(const std::string& output) {
  std::string last;
  for (std::size_t at = output.find("\x1b["); at != std::string::npos;
       at = output.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < output.size() && output[end] >= '0' && output[end] <= '9') ++end;
    if (output.compare(end, 2, " q") == 0) last = output.substr(at, end + 2 - at);
  }
  return last;
}

// Every cell blank in the terminal's own colours, the cursor home.
::testing::AssertionResult LeftClean(const PtyTerminal& terminal) {
  const VirtualTerminal& screen = terminal.screen();
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int column = 1; column <= screen.columns(); ++column) {
      if (screen.Character(row, column) != U' ' || !screen.DefaultColours(row, column)) {
        return ::testing::AssertionFailure()
               << "row " << row << ", column " << column << " still shows the program:\n"
               << terminal.ScreenDump();
      }
    }
  }
  if (terminal.Cursor() != std::make_pair(1, 1)) {
    return ::testing::AssertionFailure()
           << "cursor at " << terminal.Cursor().first << ", " << terminal.Cursor().second;
  }
  return ::testing::AssertionSuccess();
}

TEST(WithoutAlternateScreen, QuitLeavesACleanScreen) {
  PtyTerminal terminal(KELVORAN_BINARY, {.alternateScreen = false});
  const ScreenView text(terminal, kTextRows);
  ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
  terminal.Send("\r");
  ASSERT_TRUE(Answered(terminal, text, kDesignTypeQuestion, "Q\r"));
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);
  EXPECT_TRUE(LeftClean(terminal));
}

TEST(WithoutAlternateScreen, BreakAndSignalLeaveACleanScreen) {
  {
    PtyTerminal terminal(KELVORAN_BINARY, {.alternateScreen = false});
    ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
    terminal.Send("\x03");
    ASSERT_TRUE(terminal.WaitForText("*Break*")) << terminal.ScreenDump();
    ASSERT_TRUE(PressAKeyUntilExit(terminal));
    EXPECT_TRUE(LeftClean(terminal));
  }
  PtyTerminal terminal(KELVORAN_BINARY, {.alternateScreen = false});
  ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
  terminal.Signal(SIGTERM);
  ASSERT_TRUE(terminal.WaitForExit());
  EXPECT_TRUE(LeftClean(terminal));
}

// GNU screen takes an APC string as its hardstatus line and the window title.
TEST(GnuScreen, IsSentNoApplicationProgramString) {
  const std::pair<std::string, std::string> kScreens[] = {
      {"screen", ""}, {"screen.xterm-256color", ""}, {"xterm-256color", "1234.pts-0.host"}};
  for (const auto& [term, sty] : kScreens) {
    SCOPED_TRACE("TERM=" + term + " STY=" + sty);
    PtyTerminal::Options options;
    options.environment = {{"TERM", term}};
    if (!sty.empty()) options.environment.emplace_back("STY", sty);
    PtyTerminal terminal(KELVORAN_BINARY, options);
    ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
    terminal.Signal(SIGTERM);
    ASSERT_TRUE(terminal.WaitForExit());
    EXPECT_EQ(terminal.output().find("\x1b_"), std::string::npos);
  }
  // Elsewhere the kitty query is an APC string.
  PtyTerminal xterm(KELVORAN_BINARY);
  ASSERT_TRUE(xterm.WaitForText(kTitlePrompt));
  EXPECT_NE(xterm.output().find("\x1b_Gi=31"), std::string::npos);
}

// A terminal that reports its cursor style gets exactly that back; one that
// does not gets its default only where the program changed the shape.
TEST(CursorStyle, ReportedStyleIsRestoredAsReported) {
  PtyTerminal::Options options;
  options.queryAnswer = "\x1bP1$r4 q\x1b\\\x1b]12;rgb:0000/0000/0000\x1b\\\x1b[?62;c";
  PtyTerminal terminal(KELVORAN_BINARY, options);
  ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
  terminal.Send("\x03");
  ASSERT_TRUE(PressAKeyUntilExit(terminal));
  EXPECT_EQ(LastCursorShape(terminal.output()), "\x1b[4 q");
  ExpectTerminalRestored(terminal);
}

// urxvt and GNU screen say nothing about their cursor: its shape is never
// touched, and the editing cursor is a cell of its own, underlined to
// overwrite, reversed to insert, that leaves nothing behind when it moves.
TEST(CursorStyle, UnreportedStyleIsNeverChangedAndTheCursorIsDrawn) {
  PtyTerminal::Options silent;
  silent.queryAnswer = "\x1b[?62;c";  // device attributes only
  PtyTerminal terminal(KELVORAN_BINARY, silent);
  const ScreenView text(terminal, kTextRows);
  ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
  terminal.Send("\r");
  ASSERT_TRUE(Answered(terminal, text, kDesignTypeQuestion, "N\r"));
  ASSERT_TRUE(Answered(terminal, text, kSupplyQuestion, "12"));
  const auto drawnAt = [&](int column, bool insert) {
    return terminal.WaitUntil([&] {
      const int row = text.top() + kSupplyQuestion.row;
      const int at = text.left() + column;
      return !terminal.cursorVisible() && text.EditCursor() == std::make_pair(11, column) &&
             terminal.screen().Underlined(row, at) == !insert &&
             terminal.screen().Reversed(row, at) == insert;
    });
  };
  ASSERT_TRUE(drawnAt(50, false)) << terminal.ScreenDump();
  terminal.Send("\x1b[D\x1b[2~");  // Left, Insert
  ASSERT_TRUE(drawnAt(49, true)) << terminal.ScreenDump();
  // The cell it left shows its digit as the screen holds it.
  const int row = text.top() + kSupplyQuestion.row;
  EXPECT_FALSE(terminal.screen().Underlined(row, text.left() + 50));
  EXPECT_FALSE(terminal.screen().Reversed(row, text.left() + 50));
  EXPECT_EQ(text.Text(11, 48, 2), "12");
  terminal.Signal(SIGTERM);
  ASSERT_TRUE(terminal.WaitForExit());
  EXPECT_EQ(LastCursorShape(terminal.output()), "");
  EXPECT_EQ(terminal.output().find("\x1b]12;#"), std::string::npos) << "a cursor colour";
  ExpectTerminalRestored(terminal);
}

// A terminal that tells its cursor's style but not its colour (mlterm's
// black underline on the dark blue field) gets the drawn cursor too.
TEST(CursorColour, UntoldColourGetsTheDrawnCursor) {
  PtyTerminal::Options options;
  options.queryAnswer = "\x1bP1$r4 q\x1b\\\x1b[?62;c";
  PtyTerminal terminal(KELVORAN_BINARY, options);
  ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
  ASSERT_TRUE(terminal.WaitUntil([&] {
    const auto [row, column] = terminal.Cursor();
    return !terminal.cursorVisible() && terminal.screen().Underlined(row, column);
  })) << terminal.ScreenDump();
  EXPECT_EQ(terminal.output().find("\x1b]12;#"), std::string::npos);
  terminal.Signal(SIGTERM);
  ASSERT_TRUE(terminal.WaitForExit());
  ExpectTerminalRestored(terminal);
}

// st sends ESC [ P for Delete and ESC [ 4 h for Insert unless keypad-transmit
// is on; the program switches it on, and reads both forms.
TEST(KeypadTransmit, OnWhileRunningOffAfterwards) {
  PtyTerminal terminal(KELVORAN_BINARY);
  ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
  EXPECT_NE(terminal.output().find("\x1b[?1h\x1b="), std::string::npos);
  terminal.Send("\x03");
  ASSERT_TRUE(PressAKeyUntilExit(terminal));
  const std::string& output = terminal.output();
  EXPECT_GT(output.rfind("\x1b>"), output.rfind("\x1b="));
  EXPECT_EQ(terminal.PrivateModes().at(1), false);
}

TEST(KeypadTransmit, BothFormsOfTheEditingKeysEdit) {
  struct Case {
    std::string_view name;
    std::string_view keys;  // typed at the supply question, then Enter
  };
  // Each types 12 in the end: Delete, Insert, Ctrl+End and Home in both forms.
  const Case kCases[] = {
      {"Delete, st", "192\x1b[D\x1b[D\x1b[P"},
      {"Delete, keypad-transmit", "192\x1b[D\x1b[D\x1b[3~"},
      {"Insert and Home, st", "2\x1b[H\x1b[4h1"},
      {"Insert and Home, keypad-transmit", "2\x1b[1~\x1b[2~1"},
      {"Ctrl+End, st", "1299\x1b[D\x1b[D\x1b[J"},
      {"Keypad digits in application mode", "\x1bOq\x1bOr"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PtyTerminal terminal(KELVORAN_BINARY);
    const ScreenView text(terminal, kTextRows);
    ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
    terminal.Send("\r");
    ASSERT_TRUE(Answered(terminal, text, kDesignTypeQuestion, "N\r"));
    ASSERT_TRUE(Answered(terminal, text, kSupplyQuestion, std::string(c.keys) + "\r"));
    // 12 is a supply the dialog takes: it asks the next question.
    EXPECT_TRUE(terminal.WaitUntil([&] { return Asking(text, kPulseQuestion); }))
        << terminal.ScreenDump();
  }
}

// tmux answers the device attributes at once; kitty's answer to the query
// passed through comes a few milliseconds later and still counts.
TEST(TmuxInFrontOfKitty, LatePassedThroughReplyChoosesKitty) {
  PtyTerminal::Options options;
  options.rows = kGraphicsRows;
  options.environment = {{"TERM", "screen-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}};
  options.queryAnswer = "\x1b[?1;2c";
  options.lateAnswer = "\x1b_Gi=31;OK\x1b\\";
  options.lateAnswerDelay = 20ms;
  PtyTerminal terminal(KELVORAN_BINARY, options);
  ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));
  EXPECT_TRUE(terminal.WaitUntil([&] {
    return terminal.output().find("\x1bPtmux;\x1b\x1b_Ga=t") != std::string::npos;
  })) << "no kitty picture through tmux";
}

// tmux drops a string to pass through that it reads together with the
// switch to the alternate screen (it redraws the pane then): seen with tmux
// 3.3a in kitty 0.26.5, where no kitty answer ever came. The queries go out
// before the switch.
TEST(TmuxInFrontOfKitty, TheKittyQueryGoesOutBeforeTheAlternateScreen) {
  PtyTerminal::Options options;
  options.environment = {{"TERM", "screen-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}};
  options.queryAnswer = "\x1b[?1;2c";
  PtyTerminal terminal(KELVORAN_BINARY, options);
  ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
  const std::string& output = terminal.output();
  const std::size_t query = output.find("\x1bPtmux;\x1b\x1b_Gi=31");
  ASSERT_NE(query, std::string::npos);
  EXPECT_LT(query, output.find("\x1b[?1049h"));
  EXPECT_EQ(output.find("\x1bPtmux;\x1b\x1b_Gi=31", query + 1), std::string::npos) << "asked twice";
}

// tmux passes a picture on to wherever it last put the cursor outside (home,
// after each string it passed on), and moves that cursor to the pane's only
// between two reads: the picture's placement waits for the answer to a query
// sent after its data and the cursor's move to its corner.
TEST(TmuxInFrontOfKitty, ThePictureIsPlacedOnceTmuxHasReadTheMoveToItsCorner) {
  PtyTerminal::Options options;
  options.rows = 34;
  options.columns = 100;  // the screen stands at row 3, column 11
  options.environment = {{"TERM", "screen-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}};
  options.queryAnswer = "\x1b_Gi=31;OK\x1b\\\x1b[?1;2c";
  PtyTerminal terminal(KELVORAN_BINARY, options);
  const std::size_t startUp = terminal.output().size();
  ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));
  std::size_t query = std::string::npos;
  ASSERT_TRUE(terminal.WaitUntil([&] {
    query = terminal.output().find("\x1b[3;11H\x1b[c", startUp);
    return query != std::string::npos;
  })) << "no query after the move to the picture's corner";
  const std::string& output = terminal.output();
  const std::size_t data = output.rfind("\x1bPtmux;\x1b\x1b_Ga=t,", query);
  EXPECT_NE(data, std::string::npos) << "no data before the move";
  constexpr std::string_view kPlacement = "\x1bPtmux;\x1b\x1b_Ga=p,";
  terminal.WaitUntil([] { return false; }, 50ms);
  EXPECT_EQ(output.find(kPlacement), std::string::npos) << "the placement did not wait";
  terminal.Send("\x1b[?1;2c");
  EXPECT_TRUE(
      terminal.WaitUntil([&] { return output.find(kPlacement, query) != std::string::npos; }));
}

// The processor time the process has used so far, user and system.
std::chrono::milliseconds ProcessorTime(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(file, line);
  // After the name in parentheses: the state is the first field, the user
  // and system times in clock ticks the 12th and 13th.
  std::istringstream fields(line.substr(line.rfind(')') + 1));
  std::string field;
  for (int i = 0; i < 11; ++i) fields >> field;
  long user = 0, system = 0;
  fields >> user >> system;
  return std::chrono::milliseconds((user + system) * 1000 / sysconf(_SC_CLK_TCK));
}

// A resize while the placement waits for tmux's answer is drawn once the
// wait is over; the wait goes on sleeping meanwhile.
TEST(TmuxInFrontOfKitty, AResizeWhileThePlacementWaitsIsNoReasonToSpin) {
  PtyTerminal::Options options;
  options.rows = kGraphicsRows;
  options.environment = {{"TERM", "screen-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}};
  options.queryAnswer = "\x1b_Gi=31;OK\x1b\\\x1b[?1;2c";
  PtyTerminal terminal(KELVORAN_BINARY, options);
  const std::size_t startUp = terminal.output().size();
  ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));
  ASSERT_TRUE(terminal.WaitUntil([&] {
    const std::size_t data = terminal.output().find("\x1bPtmux;\x1b\x1b_Ga=t,", startUp);
    return data != std::string::npos && terminal.output().find("\x1b[c", data) != std::string::npos;
  })) << "no query after the picture's data";
  const std::chrono::milliseconds before = ProcessorTime(terminal.pid());
  terminal.Resize(kGraphicsRows + 2, kScreenColumns + 2);
  std::this_thread::sleep_for(150ms);
  EXPECT_LT(ProcessorTime(terminal.pid()) - before, 50ms * kSanitizerSlowdown);
  // The resize is drawn anew: the data and its placement once more.
  ASSERT_TRUE(terminal.WaitUntil([&] {
    const std::size_t placed = terminal.output().find("\x1bPtmux;\x1b\x1b_Ga=p,", startUp);
    return placed != std::string::npos &&
           terminal.output().find("\x1bPtmux;\x1b\x1b_Ga=t,", placed) != std::string::npos;
  })) << "the resize was not drawn";
}

TEST(TmuxInFrontOfKitty, WithoutAReplyStartUpWaitsOnlyUpToTheLimit) {
  PtyTerminal::Options options;
  options.environment = {{"TERM", "screen"}, {"TMUX", "/tmp/tmux-0/default,1,0"}};
  options.queryAnswer = "\x1b[?1;2c";
  const auto start = std::chrono::steady_clock::now();
  PtyTerminal terminal(KELVORAN_BINARY, options);
  ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 400ms * kSanitizerSlowdown);
}

}  // namespace
}  // namespace kelvoran::testing

namespace kelvoran::testing {
namespace {

// Whether any cell of the terminal shows bold.
bool AnyBold(const PtyTerminal& terminal) {
  for (int row = 1; row <= terminal.screen().rows(); ++row)
    for (int column = 1; column <= terminal.screen().columns(); ++column)
      if (terminal.screen().Bold(row, column)) return true;
  return false;
}

// Whether any SGR sequence of the output has the parameter.
bool SgrUses(const std::string& output, int parameter) {
  for (std::size_t at = output.find("\x1b["); at != std::string::npos;
       at = output.find("\x1b[", at + 1)) {
    const std::size_t end = output.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || output[end] != 'm') continue;
    std::string parameters(1, ';');
    parameters.append(output, at + 2, end - at - 2).push_back(';');
    const std::string wanted = ';' + std::to_string(parameter) + ';';
    if (parameters.find(wanted) != std::string::npos) return true;
  }
  return false;
}

// 16 colours: bright ones are colours of their own, bold only on the Linux console.
TEST(SixteenColours, BrightColoursAreNotBoldExceptOnTheLinuxConsole) {
  for (const std::string_view term : {"xterm", "screen"}) {
    SCOPED_TRACE(term);
    PtyTerminal terminal(KELVORAN_BINARY, {.environment = {{"TERM", std::string(term)}}});
    ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
    EXPECT_FALSE(AnyBold(terminal));
    EXPECT_TRUE(SgrUses(terminal.output(), 97)) << "bright white as SGR 97";
    EXPECT_FALSE(SgrUses(terminal.output(), 1));
  }
  PtyTerminal console(KELVORAN_BINARY, {.environment = {{"TERM", "linux"}}});
  ASSERT_TRUE(console.WaitForText(kTitlePrompt)) << console.ScreenDump();
  EXPECT_TRUE(AnyBold(console));
  EXPECT_FALSE(SgrUses(console.output(), 97));
}

// The Linux console's fonts have no braille and (Lat15) no ohm sign.
TEST(LinuxConsole, DesignScreenInBlocksWithAnOhmSignItsFontHas) {
  PtyTerminal terminal(KELVORAN_BINARY,
                       {.rows = kGraphicsRows, .environment = {{"TERM", "linux"}}});
  const ScreenView graphics(terminal, kGraphicsRows);
  ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));
  ASSERT_TRUE(terminal.WaitForText(kAnotherDesignQuestion)) << terminal.ScreenDump();
  const std::string& output = terminal.output();
  EXPECT_EQ(output.find("\xe2\xa0"), std::string::npos) << "braille";
  EXPECT_EQ(output.find("\xce\xa9"), std::string::npos) << "an ohm sign the font lacks";
  // A pty is no console whose font could be read: the shades every font has.
  EXPECT_NE(output.find("\xe2\x96\x91"), std::string::npos) << "no light shade";
  EXPECT_EQ(output.find("\xe2\x86\x99"), std::string::npos) << "an arrow the font lacks";
  EXPECT_TRUE(graphics.Shows(5, 10, " 12 KR")) << terminal.ScreenDump();
  EXPECT_TRUE(graphics.Shows(6, 10, " 15 KR")) << terminal.ScreenDump();
}

}  // namespace
}  // namespace kelvoran::testing
