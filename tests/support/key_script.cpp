/*
 * Turns a script into key presses on the machine's queue, working from left to right. A name in
 * braces is looked up in kNamedKeys and pressed as an extended key; any other byte is pressed as a
 * character key. Presses join the end of the queue, so several calls add up to one longer script.
 */
#include "support/key_script.h"

#include <array>
#include <stdexcept>
#include <string>

namespace kelvoran::testing {

namespace {

struct NamedKey {
  std::string_view name;
  std::uint8_t scan;
};

namespace scan = platform::scan;

// Names match exactly, including case. The size is written out: too small a number fails to
// compile, and too large a number leaves entries with empty names.
constexpr std::array<NamedKey, 30> kNamedKeys{{
    {"Up", scan::kUp},
    {"Down", scan::kDown},
    {"Left", scan::kLeft},
    {"Right", scan::kRight},
    {"Home", scan::kHome},
    {"End", scan::kEnd},
    {"PgUp", scan::kPageUp},
    {"PgDn", scan::kPageDown},
    {"Ins", scan::kInsert},
    {"Del", scan::kDelete},
    {"CtrlLeft", scan::kCtrlLeft},
    {"CtrlRight", scan::kCtrlRight},
    {"CtrlEnd", scan::kCtrlEnd},
    {"CtrlHome", scan::kCtrlHome},
    {"ShiftTab", scan::kShiftTab},
    {"F1", 59},
    {"F2", 60},
    {"F3", 61},
    {"F4", 62},
    {"F5", 63},
    {"F6", 64},
    {"F7", 65},
    {"F8", 66},
    {"F9", 67},
    {"F10", 68},
    {"F11", scan::kF11},
    {"F12", scan::kF12},
    {"Break", scan::kCtrlBreak},
    {"Ctrl2", 3},
    {"AltX", 45},
}};

}  // namespace

void TypeScript(platform::MemoryMachine& machine, std::string_view script) {
  while (!script.empty()) {
    if (script.front() == '{') {
      const std::size_t close = script.find('}');
      // For "{Up}a", close is 3, so the name is the 2 characters from index 1, and removing 4
      // characters below leaves "a".
      const std::string_view name = script.substr(1, close - 1);
      bool found = false;
      for (const NamedKey& key : kNamedKeys) {
        if (key.name == name) {
          machine.Press(platform::ExtendedKey(key.scan));
          found = true;
        }
      }
      // A misspelt name stops the test here, though the keys before it are already queued.
      if (!found) throw std::invalid_argument("unknown key name " + std::string(name));
      script.remove_prefix(close + 1);
      continue;
    }
    machine.Press(platform::CharacterKey(static_cast<std::uint8_t>(script.front())));
    script.remove_prefix(1);
  }
}

}  // namespace kelvoran::testing
