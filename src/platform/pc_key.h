#pragma once

#include <cstdint>

namespace kelvoran::platform {

// One key as the PC keyboard delivers it: a character code, or code 0 and the
// key's scan code for keys that produce no character.
struct PcKey {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  constexpr bool operator==(const PcKey&) const = default;
  constexpr bool isExtended() const { return code == 0; }
};

// Scan codes of the keys that produce no character code.
namespace scan {
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59;
inline constexpr std::uint8_t kF2 = 60;
inline constexpr std::uint8_t kF3 = 61;
inline constexpr std::uint8_t kF4 = 62;
inline constexpr std::uint8_t kF5 = 63;
inline constexpr std::uint8_t kF6 = 64;
inline constexpr std::uint8_t kF7 = 65;
inline constexpr std::uint8_t kF8 = 66;
inline constexpr std::uint8_t kF9 = 67;
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlHome = 119;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
// Ctrl-Break arrives as code 0 with scan code 0, as the PC keyboard buffer holds it.
inline constexpr std::uint8_t kCtrlBreak = 0;
}  // namespace scan

constexpr PcKey CharacterKey(std::uint8_t code) {
  return {code, 0};
}
constexpr PcKey ExtendedKey(std::uint8_t scanCode) {
  return {0, scanCode};
}

}  // namespace kelvoran::platform
