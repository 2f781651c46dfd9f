#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/screen_memory.h"
#include "platform/terminal/colour_mode.h"

namespace kelvoran::platform::terminal {

// The colours and blink a character is written with: palette numbers 0-15.
// Underlined or reversed only where the program draws its own cursor.
struct Pen {
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  constexpr bool operator==(const Pen&) const = default;
};

constexpr Pen PenOf(const TextCell& cell) {
  return {static_cast<std::uint8_t>(cell.foreground()),
          static_cast<std::uint8_t>(cell.background()), cell.blinks()};
}

// Appends the SGR sequence that changes the terminal's pen from `from` to
// `to`, naming only what changes; an unknown pen (nothing) is reset first.
// Nothing is appended when the pens are equal.
void AppendPenChange(std::string& out, const std::optional<Pen>& from, const Pen& to,
                     ColourMode mode);

}  // namespace kelvoran::platform::terminal
