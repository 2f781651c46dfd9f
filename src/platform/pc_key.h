#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace kelvoran::platform {

// One key as the PC keyboard delivers it: a character code, or code 0 and the
// key's scan code for keys that produce no character.
struct PcKey {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  constexpr bool operator==(const PcKey&) const = default;
  constexpr bool isExtended() const { return code == 0; }
};

// Character codes of the keys that produce control characters.
namespace character {
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kCtrlEnter = 10;  // Ctrl-J
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEscape = 27;
inline constexpr std::uint8_t kCtrlBackspace = 127;
}  // namespace character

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
// The same keys held with Shift or Ctrl, where the PC gives them a code of
// their own (Shift leaves the grey cursor keys as they are).
inline constexpr std::uint8_t kCtrlUp = 141;
inline constexpr std::uint8_t kCtrlDown = 145;
inline constexpr std::uint8_t kCtrlPageUp = 132;
inline constexpr std::uint8_t kCtrlPageDown = 118;
inline constexpr std::uint8_t kCtrlInsert = 146;
inline constexpr std::uint8_t kCtrlDelete = 147;
inline constexpr std::uint8_t kShiftF1 = 84;  // to Shift+F10 = 93
inline constexpr std::uint8_t kCtrlF1 = 94;   // to Ctrl+F10 = 103
inline constexpr std::uint8_t kShiftF11 = 135;
inline constexpr std::uint8_t kShiftF12 = 136;
inline constexpr std::uint8_t kCtrlF11 = 137;
inline constexpr std::uint8_t kCtrlF12 = 138;
// Ctrl+2 gives character code 0 with the key's own scan code.
inline constexpr std::uint8_t kCtrlTwo = 3;

// F1 to F10, plain, with Shift and with Ctrl: three runs of ten codes.
constexpr std::uint8_t FunctionKey(int n) {
  return static_cast<std::uint8_t>(kF1 + n - 1);
}
constexpr std::uint8_t ShiftFunctionKey(int n) {
  return static_cast<std::uint8_t>(kShiftF1 + n - 1);
}
constexpr std::uint8_t CtrlFunctionKey(int n) {
  return static_cast<std::uint8_t>(kCtrlF1 + n - 1);
}
// Ctrl-Break arrives as code 0 with scan code 0, as the PC keyboard buffer holds it.
inline constexpr std::uint8_t kCtrlBreak = 0;
}  // namespace scan

constexpr PcKey CharacterKey(std::uint8_t code) {
  return {code, 0};
}
constexpr PcKey ExtendedKey(std::uint8_t scanCode) {
  return {0, scanCode};
}

// Scan codes the PC keyboard gives for Alt with a letter, A to Z.
inline constexpr std::array<std::uint8_t, 26> kAltLetterScanCodes{
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A-M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N-Z
};
// Alt with 1 to 9 and 0.
inline constexpr std::uint8_t kAltOneScanCode = 120;
inline constexpr std::uint8_t kAltZeroScanCode = 129;

// The scan code of Alt with a letter or a digit; nothing for other keys,
// which the PC gives no Alt code.
constexpr std::optional<std::uint8_t> AltScanCode(char32_t character) {
  if (character >= 'a' && character <= 'z') return kAltLetterScanCodes[character - 'a'];
  if (character >= 'A' && character <= 'Z') return kAltLetterScanCodes[character - 'A'];
  if (character >= '1' && character <= '9') {
    return static_cast<std::uint8_t>(kAltOneScanCode + character - '1');
  }
  if (character == '0') return kAltZeroScanCode;
  return std::nullopt;
}

}  // namespace kelvoran::platform
