/*
 * Checks how a browser's key events and pasted text become PC key codes. Single keys go through
 * PcKeyOf and are compared with a table, or, for grey and function keys, with what the terminal's
 * ScanCodeOf gives for the matching escape sequence. Pasted text goes through PastedKeys, which
 * yields a list of keys in typing order.
 */
#include "platform/browser/dom_keys.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/terminal/key_sequences.h"

namespace kelvoran::platform::browser {
// GoogleTest calls this to print a KeyInput when a comparison fails. The code and scan are widened
// to int because a byte would be streamed as a character.
void PrintTo(const KeyInput& input, std::ostream* out) {
  *out << "KeyInput{" << static_cast<int>(input.kind) << ", " << int{input.key.code} << ", "
       << int{input.key.scan} << "}";
}
namespace {

using Kind = KeyInput::Kind;

// Takes an int so that the tables can hold both character literals and codes above 127, such as
// 234.
constexpr KeyInput Ch(int code) {
  return {Kind::kKey, CharacterKey(static_cast<std::uint8_t>(code))};
}
constexpr KeyInput Scan(int scanCode) {
  return {Kind::kKey, ExtendedKey(static_cast<std::uint8_t>(scanCode))};
}
// A character without a code is still reported as input; kNothing stands for a press that gives
// none.
constexpr KeyInput kUnmappable{Kind::kUnmappable, {}};
constexpr KeyInput kNothing{};

struct KeyCase {
  // After the two names come the Ctrl, Alt and Shift flags, in that order: false, false, true is
  // Shift alone.
  DomKey key;
  KeyInput expected;
};

TEST(DomKeysTest, PageKeysBecomeThePcKeys) {
  // Ctrl with a letter gives its place in the alphabet, whatever its case: z gives 26. Alt goes by
  // the physical key, not the character, so KeyA gives scan 30 on either layout. With Ctrl and Alt
  // both down, the character itself counts.
  const KeyCase cases[] = {
      {{"a", "KeyA"}, Ch('a')},
      {{"A", "KeyA", false, false, true}, Ch('A')},
      {{"5", "Digit5"}, Ch('5')},
      {{" ", "Space"}, Ch(' ')},
      {{"\xC3\xA9", "KeyE"}, Ch(130)},          // e acute
      {{"\xCE\xA9", "KeyW"}, Ch(234)},          // the ohm sign's code
      {{"\xE2\x82\xAC", "KeyE"}, kUnmappable},  // the euro sign has no code
      {{"Enter", "Enter"}, Ch(13)},
      {{"Enter", "Enter", true}, Ch(10)},  // Ctrl+Enter is Ctrl-J
      {{"Backspace", "Backspace"}, Ch(8)},
      {{"Backspace", "Backspace", true}, Ch(127)},
      {{"Escape", "Escape"}, Ch(27)},
      {{"Tab", "Tab"}, Ch(9)},
      {{"Tab", "Tab", false, false, true}, Scan(15)},  // Shift+Tab
      {{"c", "KeyC", true}, Ch(3)},                    // Ctrl-C
      {{"C", "KeyC", true, false, true}, Ch(3)},
      {{"z", "KeyZ", true}, Ch(26)},
      {{"[", "BracketLeft", true}, Ch(27)},
      {{"\\", "Backslash", true}, Ch(28)},
      {{"]", "BracketRight", true}, Ch(29)},
      {{"2", "Digit2", true}, Scan(3)},  // Ctrl+2: code 0, scan 3
      {{"5", "Digit5", true}, kNothing},
      {{"Cancel", "Pause", true}, Scan(0)},           // Ctrl+Pause is Ctrl-Break
      {{"a", "KeyA", false, true}, Scan(30)},         // Alt+A
      {{"\xC3\xA5", "KeyA", false, true}, Scan(30)},  // Alt+A where the layout makes it a ring
      {{"1", "Digit1", false, true}, Scan(120)},
      {{"0", "Digit0", false, true}, Scan(129)},
      {{",", "Comma", false, true}, kNothing},
      {{"ArrowUp", "ArrowUp", false, true}, kNothing},
      {{"@", "KeyQ", true, true}, Ch('@')},  // AltGr+Q on a German layout
      {{"Shift", "ShiftLeft", false, false, true}, kNothing},
      {{"Dead", "BracketRight"}, kNothing},
      {{"Unidentified", ""}, kNothing},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(PcKeyOf(c.key), c.expected) << c.key.key << " " << c.key.code;
  }
}

// The page and the terminal give the grey keys and the function keys the
// same codes, plain, with Shift and with Ctrl.
TEST(DomKeysTest, GreyAndFunctionKeysMatchTheTerminalsCodes) {
  using terminal::SequenceForm;
  struct Pair {
    std::string_view name;
    // 0 where the final letter alone names the key. Sequences ending in '~' differ by this number:
    // 5 is PageUp, 6 is PageDown.
    int number;
    char final;
  };
  const Pair pairs[] = {
      {"ArrowUp", 0, 'A'}, {"ArrowDown", 0, 'B'}, {"ArrowRight", 0, 'C'}, {"ArrowLeft", 0, 'D'},
      {"Home", 0, 'H'},    {"End", 0, 'F'},       {"Insert", 2, '~'},     {"Delete", 3, '~'},
      {"PageUp", 5, '~'},  {"PageDown", 6, '~'},  {"F1", 11, '~'},        {"F4", 14, '~'},
      {"F5", 15, '~'},     {"F10", 21, '~'},      {"F11", 23, '~'},       {"F12", 24, '~'},
  };
  // Terminal modifiers are 1 plus a bit sum, with Shift as 1 and Ctrl as 4, so Ctrl alone is 5.
  constexpr int kPlain = 1, kShift = 2, kCtrl = 5;
  for (const Pair& pair : pairs) {
    for (const int modifier : {kPlain, kShift, kCtrl}) {
      const DomKey key{pair.name, pair.name, modifier == kCtrl, false, modifier == kShift};
      const auto scanCode =
          terminal::ScanCodeOf(SequenceForm::kCsi, pair.number, pair.final, modifier);
      // The value is dereferenced next, so a key without a scan code has to end the test here.
      ASSERT_TRUE(scanCode.has_value()) << pair.name;
      EXPECT_EQ(PcKeyOf(key), Scan(*scanCode)) << pair.name << " modifier " << modifier;
    }
  }
}

TEST(DomKeysTest, PasteIsTypedTextWithLineEndsAsEnter) {
  // CR LF, LF and CR each become one Enter, the tab stays, the control character 1 is dropped, and
  // the two bytes of the last character become one key.
  const std::vector<KeyInput> expected{Ch('1'), Ch(13),  Ch('2'), Ch(13),  Ch('3'),
                                       Ch(13),  Ch('4'), Ch(9),   Ch('5'), Ch(234)};
  EXPECT_EQ(PastedKeys("1\r\n2\n3\r4\t5\x01\xCE\xA9"), expected);
  // The first CR stands alone and the second pairs with the LF: two Enters, not three.
  EXPECT_EQ(PastedKeys("\r\r\n"), (std::vector<KeyInput>{Ch(13), Ch(13)}));
  // What code page 437 cannot show, broken UTF-8 included, rings the bell.
  EXPECT_EQ(PastedKeys("\xE2\x82\xAC\xFF"
                       "a"),
            (std::vector<KeyInput>{kUnmappable, kUnmappable, Ch('a')}));
  // A lead byte cut off by the end of the text counts as one unmappable character.
  EXPECT_EQ(PastedKeys("\xC3"), (std::vector<KeyInput>{kUnmappable}));
}

}  // namespace
}  // namespace kelvoran::platform::browser
