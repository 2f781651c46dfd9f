/*
 * Picks the colour mode from two variables, COLORTERM first: truecolor there outranks a TERM of
 * xterm-256color, and an unknown or empty TERM gives the 16 colours.
 */
#include "platform/terminal/colour_mode.h"

namespace kelvoran::platform::terminal {

ColourMode ChooseColourMode(std::string_view term, std::string_view colorterm) {
  if (colorterm == "truecolor" || colorterm == "24bit") return ColourMode::kTrueColour;
  if (term.find("256color") != std::string_view::npos) return ColourMode::kIndexed256;
  if (term == "linux" || term.starts_with("linux-")) return ColourMode::kLinuxConsole;
  return ColourMode::kBasic16;
}

}  // namespace kelvoran::platform::terminal
