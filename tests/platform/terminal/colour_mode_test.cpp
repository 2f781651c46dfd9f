/*
 * Checks which colour mode follows from the values of TERM and COLORTERM.
 */
#include "platform/terminal/colour_mode.h"

#include <gtest/gtest.h>

namespace kelvoran::platform::terminal {
namespace {

TEST(ColourMode, ChosenFromTermAndColorterm) {
  struct Case {
    std::string_view term, colorterm;
    ColourMode mode;
  };
  // COLORTERM wins when it is truecolor or 24bit, even with an empty TERM; another value such as
  // "yes" leaves the choice to TERM. A TERM that is neither a 256color name nor linux falls back
  // to the 16 colours.
  constexpr Case kCases[] = {
      {"xterm-256color", "truecolor", ColourMode::kTrueColour},
      {"xterm", "24bit", ColourMode::kTrueColour},
      {"", "truecolor", ColourMode::kTrueColour},
      {"xterm-256color", "", ColourMode::kIndexed256},
      {"tmux-256color", "yes", ColourMode::kIndexed256},
      {"xterm", "", ColourMode::kBasic16},
      {"linux", "", ColourMode::kLinuxConsole},
      {"screen", "", ColourMode::kBasic16},
      {"", "", ColourMode::kBasic16},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ChooseColourMode(c.term, c.colorterm), c.mode) << c.term << " / " << c.colorterm;
  }
}

}  // namespace
}  // namespace kelvoran::platform::terminal
