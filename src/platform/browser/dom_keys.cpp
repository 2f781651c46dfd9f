/*
 * Turns one page key event, or a whole pasted UTF-8 text, into keys of the emulated PC keyboard. A
 * key event is tried against the named keys, then the control keys, and only then read as a single
 * character; the first match wins, so the order of the tests matters. Typed and pasted characters
 * share one decoder and one code-page-437 lookup, so both give the same key. No state is kept
 * between calls.
 */
#include "platform/browser/dom_keys.h"

#include <array>
#include <optional>

#include "platform/cp437.h"

namespace kelvoran::platform::browser {

namespace {

using Kind = KeyInput::Kind;
using namespace character;

// A key that produces no character: its scan code plain, with Shift and with Ctrl.
struct NamedKey {
  std::string_view name;
  std::uint8_t plain;
  std::uint8_t shifted;
  std::uint8_t ctrl;
};

// The cursor and editing keys repeat the plain code in the Shift column, so Shift changes nothing
// for them, while the function keys take their own code for each column.
inline constexpr auto kNamedKeys = [] {
  using namespace scan;
  return std::to_array<NamedKey>({
      {"ArrowUp", kUp, kUp, kCtrlUp},
      {"ArrowDown", kDown, kDown, kCtrlDown},
      {"ArrowLeft", kLeft, kLeft, kCtrlLeft},
      {"ArrowRight", kRight, kRight, kCtrlRight},
      {"Home", kHome, kHome, kCtrlHome},
      {"End", kEnd, kEnd, kCtrlEnd},
      {"PageUp", kPageUp, kPageUp, kCtrlPageUp},
      {"PageDown", kPageDown, kPageDown, kCtrlPageDown},
      {"Insert", kInsert, kInsert, kCtrlInsert},
      {"Delete", kDelete, kDelete, kCtrlDelete},
      {"F1", FunctionKey(1), ShiftFunctionKey(1), CtrlFunctionKey(1)},
      {"F2", FunctionKey(2), ShiftFunctionKey(2), CtrlFunctionKey(2)},
      {"F3", FunctionKey(3), ShiftFunctionKey(3), CtrlFunctionKey(3)},
      {"F4", FunctionKey(4), ShiftFunctionKey(4), CtrlFunctionKey(4)},
      {"F5", FunctionKey(5), ShiftFunctionKey(5), CtrlFunctionKey(5)},
      {"F6", FunctionKey(6), ShiftFunctionKey(6), CtrlFunctionKey(6)},
      {"F7", FunctionKey(7), ShiftFunctionKey(7), CtrlFunctionKey(7)},
      {"F8", FunctionKey(8), ShiftFunctionKey(8), CtrlFunctionKey(8)},
      {"F9", FunctionKey(9), ShiftFunctionKey(9), CtrlFunctionKey(9)},
      {"F10", FunctionKey(10), ShiftFunctionKey(10), CtrlFunctionKey(10)},
      {"F11", kF11, kShiftF11, kCtrlF11},
      {"F12", kF12, kShiftF12, kCtrlF12},
  });
}();

// A key that produces a control character: its code plain and with Ctrl.
struct ControlKey {
  std::string_view name;
  std::uint8_t plain;
  std::uint8_t ctrl;
};

// Escape and Tab give the same code with Ctrl as without. Tab with Shift has no column here;
// PcKeyOf handles it before it reads this table.
inline constexpr auto kControlKeys = std::to_array<ControlKey>({
    {"Enter", kEnter, kCtrlEnter},
    {"Backspace", kBackspace, kCtrlBackspace},
    {"Escape", kEscape, kEscape},
    {"Tab", kTab, kTab},
});

// Ctrl with a punctuation key: the control codes above 26.
struct CtrlPunctuation {
  char32_t character;
  std::uint8_t code;
};

// On a US keyboard ^ shares a key with 6, and _ with -, so listing both characters gives the same
// control code with or without Shift.
inline constexpr auto kCtrlPunctuation = std::to_array<CtrlPunctuation>({
    {U'[', 27},
    {U'\\', 28},
    {U']', 29},
    {U'^', 30},
    {U'6', 30},
    {U'_', 31},
    {U'-', 31},
});

constexpr KeyInput Key(PcKey key) {
  return {Kind::kKey, key};
}

// Decodes one UTF-8 character at `at` and moves past it; a malformed byte is
// taken as U+FFFD, which has no code-page-437 code.
char32_t NextCharacter(std::string_view text, std::size_t& at) {
  // The lead byte is passed before it is judged, so each call consumes at least one byte and the
  // loop in PastedKeys ends even on malformed text. The caller must make sure that `at` lies
  // inside the text.
  const auto lead = static_cast<std::uint8_t>(text[at++]);
  int extra = 0;
  char32_t character = lead;
  if (lead >= 0xF0 && lead < 0xF8) {
    extra = 3;
    character = lead & 0x07;
  } else if (lead >= 0xE0) {
    extra = 2;
    character = lead & 0x0F;
  } else if (lead >= 0xC0) {
    extra = 1;
    character = lead & 0x1F;
  } else if (lead >= 0x80) {
    return U'\uFFFD';
  }
  for (; extra > 0; --extra) {
    // A byte that does not continue the character is left unread for the next call: C3 41 gives
    // U+FFFD and then 'A'.
    if (at >= text.size() || (static_cast<std::uint8_t>(text[at]) & 0xC0) != 0x80) {
      return U'\uFFFD';
    }
    // Each further byte adds six bits. For C3 A9 the lead leaves 3, and 3 * 64 + 41 = 233, which
    // is U+00E9.
    character = (character << 6) | (static_cast<std::uint8_t>(text[at++]) & 0x3F);
  }
  return character;
}

// The character a key name stands for when it is exactly one character.
std::optional<char32_t> SingleCharacter(std::string_view key) {
  if (key.empty()) return std::nullopt;
  std::size_t at = 0;
  const char32_t character = NextCharacter(key, at);
  // Bytes left over mean a key name such as "Shift", not a character.
  if (at != key.size()) return std::nullopt;
  return character;
}

KeyInput Character(char32_t character) {
  // This must come before the lookup, which hands control characters back as their own codes
  // instead of refusing them.
  if (character < 0x20) return {};
  const std::optional<std::uint8_t> code = UnicodeToCp437(character);
  if (!code) return {Kind::kUnmappable, {}};
  return Key(CharacterKey(*code));
}

// The letter or digit under the key, whatever the layout makes of it with Alt.
std::optional<char32_t> KeyCap(std::string_view code) {
  // "KeyQ" gives 'Q' and "Digit7" gives '7'; the exact lengths keep out longer names with the same
  // start.
  if (code.size() == 4 && code.starts_with("Key")) return static_cast<char32_t>(code[3]);
  if (code.size() == 6 && code.starts_with("Digit")) return static_cast<char32_t>(code[5]);
  return std::nullopt;
}

// Upper and lower case give the same code, so Shift and Caps Lock do not matter: 'c' and 'C' both
// become 3.
std::optional<KeyInput> CtrlCharacter(char32_t character) {
  if (character >= U'a' && character <= U'z') {
    return Key(CharacterKey(static_cast<std::uint8_t>(character - U'a' + 1)));
  }
  if (character >= U'A' && character <= U'Z') {
    return Key(CharacterKey(static_cast<std::uint8_t>(character - U'A' + 1)));
  }
  // This one is an extended key with a scan code, not a control character, so it cannot be a row
  // of kCtrlPunctuation.
  if (character == U'2' || character == U'@') return Key(ExtendedKey(scan::kCtrlTwo));
  for (const CtrlPunctuation& row : kCtrlPunctuation) {
    if (row.character == character) return Key(CharacterKey(row.code));
  }
  return std::nullopt;
}

}  // namespace

KeyInput PcKeyOf(const DomKey& key) {
  for (const NamedKey& row : kNamedKeys) {
    if (row.name != key.key) continue;
    // A named key with Alt ends here as no key at all. In the next line Ctrl wins over Shift when
    // both are held.
    if (key.alt) return {};
    return Key(ExtendedKey(key.ctrl ? row.ctrl : key.shift ? row.shifted : row.plain));
  }
  if ((key.key == "Pause" || key.key == "Cancel") && key.ctrl) {
    return Key(ExtendedKey(scan::kCtrlBreak));
  }
  // This has to precede the control keys, whose Tab row would match and lose the Shift.
  if (key.key == "Tab" && key.shift && !key.ctrl && !key.alt) {
    return Key(ExtendedKey(scan::kShiftTab));
  }
  for (const ControlKey& row : kControlKeys) {
    if (row.name == key.key && !key.alt) return Key(CharacterKey(key.ctrl ? row.ctrl : row.plain));
  }

  const std::optional<char32_t> character = SingleCharacter(key.key);
  // Ctrl and Alt together are AltGr on many layouts: the character it gives.
  if (key.ctrl && key.alt) return character ? Character(*character) : KeyInput{};
  if (key.alt) {
    const std::optional<char32_t> cap = KeyCap(key.code);
    const std::optional<std::uint8_t> scanCode = cap ? AltScanCode(*cap) : std::nullopt;
    return scanCode ? Key(ExtendedKey(*scanCode)) : KeyInput{};
  }
  if (!character) return {};
  // A Ctrl combination without a control code, such as Ctrl+5, gives nothing rather than the bare
  // character.
  if (key.ctrl) return CtrlCharacter(*character).value_or(KeyInput{});
  return Character(*character);
}

std::vector<KeyInput> PastedKeys(std::string_view utf8) {
  std::vector<KeyInput> keys;
  bool afterReturn = false;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const char32_t character = NextCharacter(utf8, at);
    // The flag is read before the next line overwrites it. In CR LF LF the first LF is skipped and
    // clears the flag, so the second one counts and the result is two Enters.
    const bool lineFeedAfterReturn = character == U'\n' && afterReturn;
    afterReturn = character == U'\r';
    if (lineFeedAfterReturn) continue;
    if (character == U'\r' || character == U'\n') {
      keys.push_back(Key(CharacterKey(kEnter)));
    } else if (character == U'\t') {
      keys.push_back(Key(CharacterKey(kTab)));
    } else if (const KeyInput input = Character(character); input.kind != Kind::kNone) {
      // Characters without a code stay in the list as kUnmappable, so that the caller can ring the
      // bell for them.
      keys.push_back(input);
    }
  }
  return keys;
}

}  // namespace kelvoran::platform::browser
