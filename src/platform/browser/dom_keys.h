#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/pc_key.h"

namespace kelvoran::platform::browser {

// A key pressed on the page, as its KeyboardEvent tells it.
struct DomKey {
  std::string_view key;   // what the key means: "a", "A", "Enter", "ArrowUp", "F1"
  std::string_view code;  // where it sits on the keyboard: "KeyA", "Digit1"
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
};

// What a key or a pasted character is to the emulated keyboard.
struct KeyInput {
  enum class Kind : std::uint8_t {
    kKey,         // a PC key
    kUnmappable,  // a character code page 437 has no code for: the bell answers it
    kNone,        // nothing the PC keyboard has (a lone Shift, a dead key)
  };
  Kind kind = Kind::kNone;
  PcKey key{};
  constexpr bool operator==(const KeyInput&) const = default;
};

// The PC key of a page key: characters by their code-page-437 code, Ctrl with
// a letter as its control code, the grey keys and F1-F12 by their scan codes
// (with Shift and Ctrl where the PC has a code for them), Alt with a letter
// or a digit by its Alt scan code, Ctrl+Pause as Ctrl-Break.
KeyInput PcKeyOf(const DomKey& key);

// Pasted text as typed keys: each character as its key, a line end (CR, LF
// or CR LF) as Enter, a tab as Tab; other control characters are dropped.
std::vector<KeyInput> PastedKeys(std::string_view utf8);

}  // namespace kelvoran::platform::browser
