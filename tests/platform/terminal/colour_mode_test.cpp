#include "platform/terminal/colour_mode.h"

#include <gtest/gtest.h>

namespace kelvoran::platform::terminal {
namespace {

TEST(ColourMode, ChosenFromTermAndColorterm) {
  struct Case {
    std::string_view term, colorterm;
    ColourMode mode;
  };
  constexpr Case kCases[] = {
      {"xterm-256color", "truecolor", ColourMode::trueColour},
      {"xterm", "24bit", ColourMode::trueColour},
      {"", "truecolor", ColourMode::trueColour},
      {"xterm-256color", "", ColourMode::indexed256},
      {"tmux-256color", "yes", ColourMode::indexed256},
      {"xterm", "", ColourMode::basic16},
      {"linux", "", ColourMode::linuxConsole},
      {"screen", "", ColourMode::basic16},
      {"", "", ColourMode::basic16},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ChooseColourMode(c.term, c.colorterm), c.mode) << c.term << " / " << c.colorterm;
  }
}

}  // namespace
}  // namespace kelvoran::platform::terminal
