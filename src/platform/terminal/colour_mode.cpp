#include "platform/terminal/colour_mode.h"

namespace kelvoran::platform::terminal {

ColourMode ChooseColourMode(std::string_view term, std::string_view colorterm) {
  if (colorterm == "truecolor" || colorterm == "24bit") return ColourMode::trueColour;
  if (term.find("256color") != std::string_view::npos) return ColourMode::indexed256;
  if (term == "linux" || term.starts_with("linux-")) return ColourMode::linuxConsole;
  return ColourMode::basic16;
}

}  // namespace kelvoran::platform::terminal
