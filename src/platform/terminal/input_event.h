#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/pc_key.h"

namespace kelvoran::platform::terminal {

// A report the terminal sent in answer to a query (device attributes, window
// sizes, graphics replies). Never a key; kept for whoever asked.
struct TerminalReply {
  enum class Kind : std::uint8_t {
    kControlSequence,     // CSI ... final: body holds the bytes between CSI and the final
    kApplicationProgram,  // APC (ESC _ ... ESC \), the kitty graphics replies
    kDeviceControl,       // DCS (ESC P ... ESC \)
    kOperatingSystem,     // OSC (ESC ] ... BEL or ESC \)
    kPrivacyMessage,      // PM (ESC ^ ... ESC \)
    kStartOfString,       // SOS (ESC X ... ESC \)
  };
  Kind kind = Kind::kControlSequence;
  std::string body;
  char final = 0;
  bool operator==(const TerminalReply&) const = default;
};

// A typed character that code page 437 has no code for: the PC rings the bell.
struct UnmappableCharacter {
  char32_t character = 0;
  constexpr bool operator==(const UnmappableCharacter&) const = default;
};

// What the bytes from the terminal turned into.
using InputEvent = std::variant<PcKey, UnmappableCharacter, TerminalReply>;

}  // namespace kelvoran::platform::terminal
