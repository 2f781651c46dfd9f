#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/pc_key.h"

namespace kelvoran::platform::terminal {

// The form of an escape sequence sent by a key.
enum class SequenceForm : std::uint8_t {
  kCsi,            // ESC [ [number] [; modifier] final
  kSs3,            // ESC O [modifier] final
  kLinuxFunction,  // ESC [ [ final, the Linux console's F1-F5
};

inline constexpr std::uint8_t kNoScan = 0xFF;

// One key's sequence and the PC scan codes it stands for, plain, with Shift
// and with Ctrl. Shift leaves the grey cursor keys as they are on the PC.
struct KeySequence {
  SequenceForm form;
  std::uint8_t number;  // the number before a '~' final; 0 for letter finals
  char final;
  std::uint8_t plain;
  std::uint8_t shifted;
  std::uint8_t ctrl;
};

namespace sequence_rows {
using namespace scan;
using enum SequenceForm;
inline constexpr auto F = &FunctionKey;
inline constexpr auto ShiftF = &ShiftFunctionKey;
inline constexpr auto CtrlF = &CtrlFunctionKey;
}  // namespace sequence_rows

// Sequences of xterm-style terminals, the rxvt family and the Linux console.
// A CSI ... R is never a key: it is the cursor position report, so the
// modified F3 of the CSI 1;m R form is given up for it.
inline constexpr auto kKeySequences = [] {
  using namespace sequence_rows;
  return std::to_array<KeySequence>({
      {kCsi, 0, 'A', kUp, kUp, kCtrlUp},                    // Up, ESC[A, ESC[1;5A
      {kCsi, 0, 'B', kDown, kDown, kCtrlDown},              // Down
      {kCsi, 0, 'C', kRight, kRight, kCtrlRight},           // Right, Ctrl+Right ESC[1;5C
      {kCsi, 0, 'D', kLeft, kLeft, kCtrlLeft},              // Left, Ctrl+Left ESC[1;5D
      {kCsi, 0, 'H', kHome, kHome, kCtrlHome},              // Home, Ctrl+Home ESC[1;5H
      {kCsi, 0, 'F', kEnd, kEnd, kCtrlEnd},                 // End, Ctrl+End ESC[1;5F
      {kCsi, 0, 'Z', kShiftTab, kShiftTab, kNoScan},        // Shift+Tab (back tab) ESC[Z
      {kCsi, 0, 'P', F(1), ShiftF(1), CtrlF(1)},            // F1 with a modifier, ESC[1;2P
      {kCsi, 0, 'Q', F(2), ShiftF(2), CtrlF(2)},            // F2 with a modifier
      {kCsi, 0, 'S', F(4), ShiftF(4), CtrlF(4)},            // F4 with a modifier
      {kCsi, 0, 'a', kUp, kUp, kCtrlUp},                    // rxvt Shift+Up ESC[a
      {kCsi, 0, 'b', kDown, kDown, kCtrlDown},              // rxvt Shift+Down
      {kCsi, 0, 'c', kRight, kRight, kCtrlRight},           // rxvt Shift+Right
      {kCsi, 0, 'd', kLeft, kLeft, kCtrlLeft},              // rxvt Shift+Left
      {kCsi, 1, '~', kHome, kHome, kCtrlHome},              // Home, VT220 and Linux console ESC[1~
      {kCsi, 2, '~', kInsert, kInsert, kCtrlInsert},        // Insert ESC[2~
      {kCsi, 3, '~', kDelete, kDelete, kCtrlDelete},        // Delete ESC[3~
      {kCsi, 4, '~', kEnd, kEnd, kCtrlEnd},                 // End, VT220 and Linux console ESC[4~
      {kCsi, 5, '~', kPageUp, kPageUp, kCtrlPageUp},        // Page Up ESC[5~
      {kCsi, 6, '~', kPageDown, kPageDown, kCtrlPageDown},  // Page Down ESC[6~
      {kCsi, 7, '~', kHome, kHome, kCtrlHome},              // Home, rxvt ESC[7~
      {kCsi, 8, '~', kEnd, kEnd, kCtrlEnd},                 // End, rxvt ESC[8~
      {kCsi, 11, '~', F(1), ShiftF(1), CtrlF(1)},           // F1, rxvt ESC[11~
      {kCsi, 12, '~', F(2), ShiftF(2), CtrlF(2)},           // F2, rxvt ESC[12~
      {kCsi, 13, '~', F(3), ShiftF(3), CtrlF(3)},           // F3, rxvt ESC[13~
      {kCsi, 14, '~', F(4), ShiftF(4), CtrlF(4)},           // F4, rxvt ESC[14~
      {kCsi, 15, '~', F(5), ShiftF(5), CtrlF(5)},           // F5 ESC[15~
      {kCsi, 17, '~', F(6), ShiftF(6), CtrlF(6)},           // F6 ESC[17~
      {kCsi, 18, '~', F(7), ShiftF(7), CtrlF(7)},           // F7 ESC[18~
      {kCsi, 19, '~', F(8), ShiftF(8), CtrlF(8)},           // F8 ESC[19~
      {kCsi, 20, '~', F(9), ShiftF(9), CtrlF(9)},           // F9 ESC[20~
      {kCsi, 21, '~', kF10, ShiftF(10), CtrlF(10)},         // F10 ESC[21~
      {kCsi, 23, '~', kF11, kShiftF11, kCtrlF11},           // F11 ESC[23~
      {kCsi, 24, '~', kF12, kShiftF12, kCtrlF12},           // F12 ESC[24~
      {kSs3, 0, 'A', kUp, kUp, kCtrlUp},                    // Up, application cursor keys ESC OA
      {kSs3, 0, 'B', kDown, kDown, kCtrlDown},              // Down ESC OB
      {kSs3, 0, 'C', kRight, kRight, kCtrlRight},           // Right ESC OC
      {kSs3, 0, 'D', kLeft, kLeft, kCtrlLeft},              // Left ESC OD
      {kSs3, 0, 'H', kHome, kHome, kCtrlHome},              // Home ESC OH
      {kSs3, 0, 'F', kEnd, kEnd, kCtrlEnd},                 // End ESC OF
      {kSs3, 0, 'P', F(1), ShiftF(1), CtrlF(1)},            // F1 ESC OP
      {kSs3, 0, 'Q', F(2), ShiftF(2), CtrlF(2)},            // F2 ESC OQ
      {kSs3, 0, 'R', F(3), ShiftF(3), CtrlF(3)},            // F3 ESC OR
      {kSs3, 0, 'S', F(4), ShiftF(4), CtrlF(4)},            // F4 ESC OS
      {kSs3, 0, 'd', kCtrlLeft, kCtrlLeft, kCtrlLeft},      // rxvt Ctrl+Left ESC Od
      {kSs3, 0, 'c', kCtrlRight, kCtrlRight, kCtrlRight},   // rxvt Ctrl+Right ESC Oc
      {kLinuxFunction, 0, 'A', F(1), F(1), F(1)},           // F1, Linux console ESC[[A
      {kLinuxFunction, 0, 'B', F(2), F(2), F(2)},           // F2 ESC[[B
      {kLinuxFunction, 0, 'C', F(3), F(3), F(3)},           // F3 ESC[[C
      {kLinuxFunction, 0, 'D', F(4), F(4), F(4)},           // F4 ESC[[D
      {kLinuxFunction, 0, 'E', F(5), F(5), F(5)},           // F5 ESC[[E
  });
}();

// Keys that st sends while keypad-transmit mode is off, in forms of their own:
// the whole parameter text and the final, with the scan code. The program
// switches the mode on, so these come only from a terminal that ignores it,
// but both forms of every editing key are read. Shift leaves the key as it is.
struct ExactSequence {
  std::string_view parameters;
  char final;
  std::uint8_t scan;
};

inline constexpr auto kKeypadOffSequences = [] {
  using namespace sequence_rows;
  return std::to_array<ExactSequence>({
      {"", 'P', kDelete},      // Delete ESC[P (ESC[3~ with keypad-transmit)
      {"2", 'K', kDelete},     // Shift+Delete ESC[2K
      {"", 'M', kCtrlDelete},  // Ctrl+Delete ESC[M
      {"4", 'h', kInsert},     // Insert ESC[4h (ESC[2~)
      {"4", 'l', kInsert},     // Shift+Insert ESC[4l
      {"", 'L', kCtrlInsert},  // Ctrl+Insert ESC[L
      {"", 'K', kEnd},         // Shift+End ESC[K
      {"", 'J', kCtrlEnd},     // Ctrl+End ESC[J
      {"2", 'J', kHome},       // Shift+Home ESC[2J
  });
}();

// The numeric keypad in application mode (ESC O and a letter) types the
// characters printed on its keys.
struct KeypadCharacter {
  char final;
  std::uint8_t code;
};

inline constexpr auto kApplicationKeypad = std::to_array<KeypadCharacter>({
    {'p', '0'},
    {'q', '1'},
    {'r', '2'},
    {'s', '3'},
    {'t', '4'},
    {'u', '5'},
    {'v', '6'},
    {'w', '7'},
    {'x', '8'},
    {'y', '9'},
    {'n', '.'},
    {'l', ','},
    {'k', '+'},
    {'m', '-'},
    {'j', '*'},
    {'o', '/'},
    {'X', '='},
    {'M', 13},
});

// The scan code of a key sequence with its xterm modifier parameter
// (1 + Shift 1 + Alt 2 + Ctrl 4 + Meta 8; 1 for none). Nothing for an unknown
// sequence or a combination the PC has no code for (Alt and Meta have none here).
std::optional<std::uint8_t> ScanCodeOf(SequenceForm form, int number, char final, int modifier);

}  // namespace kelvoran::platform::terminal
