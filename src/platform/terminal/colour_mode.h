#pragma once

#include <cstdint>
#include <string_view>

namespace kelvoran::platform::terminal {

// How many colours the terminal can show, and so how the palette is written.
enum class ColourMode : std::uint8_t {
  trueColour,  // the exact palette as 24-bit colours
  indexed256,  // the nearest entries of the 256-colour cube and grey ramp
  basic16,     // the 16 basic colours, bright foregrounds through bold
};

// Chooses from the TERM and COLORTERM variables (either may be absent: empty).
ColourMode ChooseColourMode(std::string_view term, std::string_view colorterm);

}  // namespace kelvoran::platform::terminal
