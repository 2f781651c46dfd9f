#pragma once

#include <cstdint>
#include <string_view>

namespace kelvoran::platform::terminal {

// How many colours the terminal can show, and so how the palette is written.
enum class ColourMode : std::uint8_t {
  kTrueColour,  // the exact palette as 24-bit colours
  kIndexed256,  // the nearest entries of the 256-colour cube and grey ramp
  kBasic16,     // the 16 colours, the bright ones as SGR 90-97 and 100-107
  // The Linux console: 16 colours, bright foregrounds through bold (its
  // fonts and its colour handling differ from the terminals'; see
  // console_font.h).
  kLinuxConsole,
};

// Chooses from the TERM and COLORTERM variables (either may be absent: empty).
ColourMode ChooseColourMode(std::string_view term, std::string_view colorterm);

}  // namespace kelvoran::platform::terminal
