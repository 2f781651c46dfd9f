#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "support/pty_terminal.h"

namespace kelvoran::testing {

inline constexpr std::string_view kTitlePrompt = "Press <ENTER> to continue.";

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
}

// The real program on a pty of 80 x 25 cells unless told otherwise.
class ProgramOnPty : public ::testing::Test {
 protected:
  void WaitForTitle() { ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump(); }

  PtyTerminal terminal{KELVORAN_BINARY};
};

}  // namespace kelvoran::testing
