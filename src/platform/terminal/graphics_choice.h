#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvoran::platform::terminal {

// The environment variable that sets how the graphics screen is shown,
// whatever the terminal says about itself.
inline constexpr const char* kGraphicsVariable = "KELVORAN_GRAPHICS";

enum class GraphicsChoice : std::uint8_t {
  kAutomatic,  // as the terminal's answers at start-up (and any later) tell
  kKitty,      // the kitty graphics protocol
  kSixel,      // sixel
  kBlocks,     // half blocks (on the Linux console as its font has them)
  kBraille,    // braille cells
};

// The choice a value of the variable names, in any case: empty (unset) or
// "auto" for the automatic one; nothing for any other value.
std::optional<GraphicsChoice> ParseGraphicsChoice(std::string_view value);

// The values the variable takes, for a message about a wrong one.
inline constexpr std::string_view kGraphicsChoices = "kitty, sixel, blocks, braille or auto";

}  // namespace kelvoran::platform::terminal
