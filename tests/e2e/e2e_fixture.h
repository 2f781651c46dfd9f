#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string_view>

#include "support/program_screens.h"
#include "support/pty_terminal.h"

namespace kelvoran::testing {

// How much slower the program runs under the sanitizers, for time limits.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVORAN_SANITIZED
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(KELVORAN_SANITIZED)
inline constexpr int kSanitizerSlowdown = 4;
#else
inline constexpr int kSanitizerSlowdown = 1;
#endif

// Checks that the terminal is as it was before the program started.
inline void ExpectTerminalRestored(const PtyTerminal& terminal) {
  EXPECT_FALSE(terminal.alternateScreen());
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_TRUE(terminal.penIsDefault());
  const auto modes = terminal.PrivateModes();
  EXPECT_EQ(modes.at(1049), false) << "alternate screen";
  EXPECT_EQ(modes.at(7), true) << "auto-wrap";
  EXPECT_EQ(modes.at(2004), false) << "bracketed paste";
  EXPECT_EQ(modes.at(25), true) << "cursor";
  EXPECT_TRUE(SameAttributes(terminal.attributesBefore(), terminal.AttributesNow()));
  EXPECT_EQ(terminal.screen().cursorColour(), std::nullopt) << "the cursor's colour";
}

// Ends the closing pause of a failure report or a break: keys typed during
// its pause are thrown away, so one is offered again and again until the
// program has ended. Nothing if it does not end in time.
inline std::optional<ExitStatus> PressAKeyUntilExit(PtyTerminal& terminal) {
  std::optional<ExitStatus> status;
  for (int attempt = 0; attempt < 40 && !status; ++attempt) {
    terminal.Send("x");
    status = terminal.WaitForExit(std::chrono::milliseconds(100));
  }
  return status;
}

// Title, Enter and the four answers of the dialog, as a test assertion.
inline ::testing::AssertionResult DesignEntered(PtyTerminal& terminal,
                                                const DesignAnswers& answers) {
  std::string failure;
  if (EnterDesign(terminal, answers, failure)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << failure << "; the terminal shows:\n"
                                       << terminal.ScreenDump();
}

// Waits for the question of the dialog, then types the keys, as a test assertion.
inline ::testing::AssertionResult Answered(PtyTerminal& terminal, const ScreenView& text,
                                           const Question& question, std::string_view keys) {
  if (AnswerQuestion(terminal, text, question, keys)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the dialog did not ask \"" << question.prompt << "\"; the terminal shows:\n"
         << terminal.ScreenDump();
}

// The worked example: an NPN one-shot of 1 ms from 12 V, 5 % resistors.
inline constexpr DesignAnswers kWorkedExample{"N", "12", "0.001", "5"};

// The real program on a pty of 80 x 25 cells unless told otherwise.
class ProgramOnPty : public ::testing::Test {
 protected:
  void WaitForTitle() {
    ASSERT_TRUE(terminal.WaitUntil([&] { return TitleShown(terminal); })) << terminal.ScreenDump();
  }

  PtyTerminal terminal{KELVORAN_BINARY};
};

}  // namespace kelvoran::testing
