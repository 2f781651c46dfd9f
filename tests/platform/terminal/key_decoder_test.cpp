#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kelvoran::platform {
// GoogleTest finds PrintTo through the argument's namespace, so these overloads stand beside the
// types and not in the unnamed namespace below. The int casts print numbers where a byte type
// would print characters.
void PrintTo(const PcKey& key, std::ostream* out) {
  *out << "PcKey{" << int{key.code} << ", " << int{key.scan} << "}";
}
namespace terminal {
void PrintTo(const UnmappableCharacter& character, std::ostream* out) {
  *out << "Unmappable{U+" << std::hex << static_cast<std::uint32_t>(character.character) << "}";
}
// A reply that came as a string has no final byte; the blank keeps a NUL out of the failure
// message.
void PrintTo(const TerminalReply& reply, std::ostream* out) {
  *out << "Reply{" << static_cast<int>(reply.kind) << ", \"" << reply.body << "\", '"
       << (reply.final ? reply.final : ' ') << "'}";
}
}  // namespace terminal
}  // namespace kelvoran::platform

namespace kelvoran::platform::terminal {
namespace {

using std::chrono::milliseconds;
using Events = std::vector<InputEvent>;
using Kind = TerminalReply::Kind;

InputEvent Ch(int code) {
  return CharacterKey(static_cast<std::uint8_t>(code));
}
InputEvent Scan(int scanCode) {
  return ExtendedKey(static_cast<std::uint8_t>(scanCode));
}
InputEvent Bell(char32_t character) {
  return UnmappableCharacter{character};
}
// `final` stays 0 for the string replies and is the closing letter of a control sequence, such as
// 'c' in "?62;4c".
InputEvent Reply(Kind kind, std::string body, char final = 0) {
  return TerminalReply{kind, std::move(body), final};
}

// `bytes` is a string_view so that a script can hold a NUL, given an explicit length. `name`
// becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct Script {
  const char* name;
  std::string_view bytes;
  Events events;
};

// A literal is split where a hex escape is followed by a hex digit, as in "\xac" "b", because the
// escape would otherwise take in the b. Near twins are on purpose: a bare ESC [ P is st's Delete
// with scan code 83, while ESC [ 1;2 P is Shift+F1 with 84. In a paste CR LF gives one Enter, not
// two, and a tab survives where other controls are dropped.
const Script kScripts[] = {
    // Characters and controls.
    {"LettersAndEnter", "aZ\r", {Ch('a'), Ch('Z'), Ch(13)}},
    {"DelIsBackspace", "\x7f", {Ch(8)}},
    {"ControlsStayCodes", "\x03\x11\x13\x1a\n\t", {Ch(3), Ch(17), Ch(19), Ch(26), Ch(10), Ch(9)}},
    {"NulIsCtrlTwo", std::string_view("\0", 1), {Scan(3)}},
    {"Utf8ToCodePage", "\xc3\xa9\xe2\x95\x94\xce\xa9", {Ch(130), Ch(201), Ch(234)}},
    {"CharacterWithoutCodeRingsTheBell",
     "a\xe2\x82\xac"
     "b",
     {Ch('a'), Bell(0x20AC), Ch('b')}},
    {"InvalidUtf8RingsTheBell", "\xff\xc3(", {Bell(0xFFFD), Bell(0xFFFD), Ch('(')}},
    {"OverlongUtf8RingsTheBell", "\xe0\x81\x81", {Bell(0xFFFD)}},
    // Cursor and editing keys, CSI and SS3 forms.
    {"Arrows", "\x1b[A\x1b[B\x1b[D\x1b[C", {Scan(72), Scan(80), Scan(75), Scan(77)}},
    {"ApplicationArrows", "\x1bOA\x1bOB\x1bOD\x1bOC", {Scan(72), Scan(80), Scan(75), Scan(77)}},
    {"HomeEnd", "\x1b[H\x1b[F\x1bOH\x1bOF", {Scan(71), Scan(79), Scan(71), Scan(79)}},
    {"HomeEndNumbered", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {Scan(71), Scan(79), Scan(71), Scan(79)}},
    {"InsertDeletePages", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {Scan(82), Scan(83), Scan(73), Scan(81)}},
    {"ShiftTab", "\x1b[Z", {Scan(15)}},
    // st without keypad-transmit: its own forms of the editing keys.
    {"StEditingKeys",
     "\x1b[P\x1b[4h\x1b[4l\x1b[2K\x1b[M\x1b[L\x1b[K\x1b[J\x1b[2J",
     {Scan(83), Scan(82), Scan(82), Scan(83), Scan(147), Scan(146), Scan(79), Scan(117), Scan(71)}},
    {"StFormsStayKeysOnlyExactly", "\x1b[1;2P\x1b[3P\x1b[5h", {Scan(84)}},
    // The numeric keypad in application mode types its characters.
    {"ApplicationKeypad",
     "\x1bOq\x1bOr\x1bOn\x1bOp\x1bOk\x1bOm\x1bOj\x1bOo\x1bOM",
     {Ch('1'), Ch('2'), Ch('.'), Ch('0'), Ch('+'), Ch('-'), Ch('*'), Ch('/'), Ch(13)}},
    {"CtrlKeys",
     "\x1b[1;5D\x1b[1;5C\x1b[1;5F\x1b[1;5H",
     {Scan(115), Scan(116), Scan(117), Scan(119)}},
    {"CtrlShiftCountsAsCtrl", "\x1b[1;6D", {Scan(115)}},
    {"OldModifierForm", "\x1b[5D", {Scan(115)}},
    {"RxvtCtrlArrows", "\x1bOd\x1bOc", {Scan(115), Scan(116)}},
    {"ShiftLeavesCursorKeys", "\x1b[1;2A\x1b[3;2~", {Scan(72), Scan(83)}},
    {"AltHasNoCode", "\x1b[1;3D\x1b[1;9C", {}},
    // Alt+key arrives as Esc and the key in one burst: never an Esc that erases.
    {"AltLettersAndDigitsGiveTheirScanCodes",
     "\x1bx\x1bQ\x1b"
     "1\x1b"
     "0",
     {Scan(45), Scan(16), Scan(120), Scan(129)}},
    {"OtherAltKeysAreDropped",
     "\x1b,\x1b\x7f"
     "a",
     {Ch('a')}},
    // Function keys.
    {"F1ToF4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {Scan(59), Scan(60), Scan(61), Scan(62)}},
    {"F5ToF12",
     "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {Scan(63), Scan(64), Scan(65), Scan(66), Scan(67), Scan(68), Scan(133), Scan(134)}},
    {"RxvtF1", "\x1b[11~\x1b[14~", {Scan(59), Scan(62)}},
    {"LinuxConsoleF1F5", "\x1b[[A\x1b[[E", {Scan(59), Scan(63)}},
    {"ShiftAndCtrlF1", "\x1b[1;2P\x1b[1;5P", {Scan(84), Scan(94)}},
    // Unknown sequences are swallowed, the keys around them kept.
    {"UnknownSequences",
     "a\x1b[99~\x1b[1;2;3A\x1b[2;3x\x1bOz"
     "b",
     {Ch('a'), Ch('b')}},
    {"OverlongParameters", "\x1b[11111111111111111111111111111111111111~z", {Ch('z')}},
    // Escape followed by something that starts no sequence: Alt with that key.
    {"EscapeThenLetter", "\x1bq", {Scan(16)}},
    {"EscapeTwice", "\x1b\x1b[A", {Ch(27), Scan(72)}},
    // Terminal reports never become keys.
    {"DeviceAttributes",
     "a\x1b[?62;4cb",
     {Ch('a'), Reply(Kind::kControlSequence, "?62;4", 'c'), Ch('b')}},
    {"CellSize", "\x1b[6;16;8t", {Reply(Kind::kControlSequence, "6;16;8", 't')}},
    {"CursorPosition",
     "\x1b[12;40R\x1b[1;2R",
     {Reply(Kind::kControlSequence, "12;40", 'R'), Reply(Kind::kControlSequence, "1;2", 'R')}},
    {"KittyGraphicsReply",
     "\x1b_Gi=31;OK\x1b\\x",
     {Reply(Kind::kApplicationProgram, "Gi=31;OK"), Ch('x')}},
    {"DeviceControlReply", "\x1bP1$r0m\x1b\\", {Reply(Kind::kDeviceControl, "1$r0m")}},
    {"OscReplyEndedByBel",
     "\x1b]11;rgb:0/0/0\a.",
     {Reply(Kind::kOperatingSystem, "11;rgb:0/0/0"), Ch('.')}},
    {"StringCutByNewEscape", "\x1b_abc\x1b[A", {Scan(72)}},
    // Bracketed paste is typed text.
    {"Paste",
     "\x1b[200~a\r\nb\nc\rd\x1b[201~",
     {Ch('a'), Ch(13), Ch('b'), Ch(13), Ch('c'), Ch(13), Ch('d')}},
    {"PasteDropsControlsAndSequences",
     "\x1b[200~\x03\x1b[A\x1b\x7f\tx\x1b[201~\x1b[A",
     {Ch(9), Ch('x'), Scan(72)}},
    {"PasteConvertsUtf8", "\x1b[200~\xc2\xb5\xe2\x82\xac\x1b[201~", {Ch(230), Bell(0x20AC)}},
};

// Without this GoogleTest would print a script as raw bytes in its messages.
void PrintTo(const Script& script, std::ostream* out) {
  *out << script.name;
}

class KeyScripts : public ::testing::TestWithParam<Script> {};

TEST_P(KeyScripts, BecomeTheseEvents) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.Feed(GetParam().bytes), GetParam().events);
  // Each script must end on a complete key or sequence; one ending in a lone ESC would leave the
  // decoder waiting and fail here.
  EXPECT_FALSE(decoder.awaitingTimeout());
}

// The name function gives tests such as Decoder/KeyScripts.BecomeTheseEvents/Arrows in place of
// bare index numbers.
INSTANTIATE_TEST_SUITE_P(Decoder, KeyScripts, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyDecoder, SequenceSplitAcrossReadsIsStillOneKey) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.Feed("\x1b"), Events{});
  EXPECT_EQ(decoder.Feed("[1;"), Events{});
  EXPECT_EQ(decoder.Feed("5D"), Events{Scan(115)});
  // The same holds inside a UTF-8 character: E2 95 is held back until 90 completes U+2550, which
  // is code 205.
  EXPECT_EQ(decoder.Feed("\xe2\x95"), Events{});
  EXPECT_EQ(decoder.Feed("\x90"), Events{Ch(205)});
}

TEST(KeyDecoder, LoneEscapeAfterExactlyTheTimeout) {
  const milliseconds timeout = KeyDecoder::kEscapeTimeout;
  // The bounds leave room for tuning: too short a wait would tear apart a sequence that arrives in
  // pieces, too long a one makes the Esc key feel slow.
  EXPECT_GE(timeout, milliseconds(25));
  EXPECT_LE(timeout, milliseconds(50));
  KeyDecoder decoder;
  EXPECT_EQ(decoder.Feed("\x1b"), Events{});
  EXPECT_TRUE(decoder.awaitingTimeout());
  // One millisecond short must give nothing, and the exact timeout must give the key.
  EXPECT_EQ(decoder.Idle(timeout - milliseconds(1)), Events{});
  EXPECT_EQ(decoder.Idle(timeout), Events{Ch(27)});
  EXPECT_FALSE(decoder.awaitingTimeout());
  // What follows is read afresh.
  EXPECT_EQ(decoder.Feed("[A"), (Events{Ch('['), Ch('A')}));
}

TEST(KeyDecoder, UnfinishedSequenceOrCharacterAtTheTimeout) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[1;");
  // A cut-off sequence vanishes without an event, so the late "5D" is read as two typed
  // characters. A cut-off character is different: it rings the bell once, as U+FFFD.
  EXPECT_EQ(decoder.Idle(KeyDecoder::kEscapeTimeout), Events{});
  EXPECT_EQ(decoder.Feed("5D"), (Events{Ch('5'), Ch('D')}));
  decoder.Feed("\xe2\x95");
  EXPECT_EQ(decoder.Idle(KeyDecoder::kEscapeTimeout), Events{Bell(0xFFFD)});
}

TEST(KeyDecoder, PasteWithoutItsEndEndsAfterAQuietMoment) {
  KeyDecoder decoder;
  // The ESC at the end may begin the end marker, so it is held back and not dropped as pasted
  // text; "[201~" then completes the marker.
  EXPECT_EQ(decoder.Feed("\x1b[200~ab\x1b"), (Events{Ch('a'), Ch('b')}));
  EXPECT_TRUE(decoder.pasting());
  EXPECT_EQ(decoder.timeout(), KeyDecoder::kPasteTimeout);
  EXPECT_GE(KeyDecoder::kPasteTimeout, milliseconds(200));
  EXPECT_LE(KeyDecoder::kPasteTimeout, milliseconds(1000));
  // A paste that goes on after a pause shorter than that is one paste.
  EXPECT_EQ(decoder.Idle(KeyDecoder::kPasteTimeout - milliseconds(1)), Events{});
  EXPECT_EQ(decoder.Feed("[201~\x1b[A"), Events{Scan(72)});
  EXPECT_FALSE(decoder.pasting());
  // One whose end never comes: the keys after the pause are keys again.
  decoder.Feed("\x1b[200~x\x1b[2");
  // The x was already returned by the Feed above, and the half marker ESC [ 2 is discarded with
  // the paste.
  EXPECT_EQ(decoder.Idle(KeyDecoder::kPasteTimeout), Events{});
  EXPECT_FALSE(decoder.pasting());
  EXPECT_FALSE(decoder.awaitingTimeout());
  // A paste would drop both of these controls, so getting them as keys shows that paste mode is
  // over.
  EXPECT_EQ(decoder.Feed("\x7f\x03"), (Events{Ch(8), Ch(3)}));
}

// "ESC [ ? 62 ;" and, 100 ms later, "4 ; 22 c": one reply, never typed.
TEST(KeyDecoder, AReplyInPiecesIsWaitedForNotTyped) {
  struct Split {
    const char* name;
    std::string_view head;
    std::string_view tail;
    bool awaited;  // the program has asked and waits for replies
  };
  // The first three heads can only be replies, because of the '?' or the string they open, so they
  // get the long wait unasked. "6;16" and a bare ESC could also begin a key, and get it only while
  // a reply is awaited.
  const Split kSplits[] = {
      {"device attributes", "\x1b[?62;", "4;22c", false},
      {"kitty reply", "\x1b_Gi=31;O", "K\x1b\\", false},
      {"its ST", "\x1b_Gi=31;OK\x1b", "\\", false},
      {"cell size while awaited", "\x1b[6;16", ";8t", true},
      {"at its ESC while awaited", "\x1b", "[?62;4c", true},
  };
  for (const Split& split : kSplits) {
    KeyDecoder decoder;
    decoder.AwaitReplies(split.awaited);
    EXPECT_EQ(decoder.Feed(split.head), Events{}) << split.name;
    EXPECT_EQ(decoder.timeout(), KeyDecoder::kReplyTimeout) << split.name;
    // 100 ms is well past the Esc timeout, so a decoder using that one would have given up the
    // head by now.
    EXPECT_EQ(decoder.Idle(milliseconds(100)), Events{}) << split.name;
    const Events tail = decoder.Feed(split.tail);
    // Exactly one event shows that no piece of the reply was typed as characters.
    ASSERT_EQ(tail.size(), 1u) << split.name;
    EXPECT_TRUE(std::holds_alternative<TerminalReply>(tail[0])) << split.name;
  }
  // A key's sequence, when nothing is awaited, still ends after the Esc timeout.
  KeyDecoder decoder;
  decoder.Feed("\x1b[1;");
  EXPECT_EQ(decoder.timeout(), KeyDecoder::kEscapeTimeout);
}

// A read ends wherever the input it finds ends: in a flood of mouse reports,
// or keys typed ahead while the program was busy, that is anywhere, and on a
// busy machine the rest can come more than the Esc timeout later. What a read
// cuts off after other input is waited for as a reply's pieces are.
TEST(KeyDecoder, WhatAReadCutsOffAfterOtherInputIsWaitedFor) {
  struct Cut {
    const char* name;
    std::string_view head;
    std::string_view tail;
    Events tailEvents;
  };
  const Cut kCuts[] = {
      {"a mouse report at its ESC",
       "\x1b[<0;1;12M\x1b",
       "[<0;2;12M",
       {Reply(Kind::kControlSequence, "<0;2;12", 'M')}},
      {"a mouse report after its CSI",
       "\x1b[<0;1;12M\x1b[",
       "<0;2;12M",
       {Reply(Kind::kControlSequence, "<0;2;12", 'M')}},
      {"a key after a key", "x\x1b", "[A", {Scan(72)}},
      {"a character", "x\xe2\x95", "\x90", {Ch(205)}},
  };
  for (const Cut& cut : kCuts) {
    KeyDecoder decoder;
    decoder.Feed(cut.head);
    EXPECT_EQ(decoder.timeout(), KeyDecoder::kReplyTimeout) << cut.name;
    EXPECT_EQ(decoder.Idle(milliseconds(100)), Events{}) << cut.name;
    EXPECT_EQ(decoder.Feed(cut.tail), cut.tailEvents) << cut.name;
    EXPECT_FALSE(decoder.awaitingTimeout()) << cut.name;
  }
  // An Esc typed ahead after a key is a lone Esc once the rest never comes,
  // or the next key is no sequence's: no Alt key is made of the two.
  KeyDecoder decoder;
  EXPECT_EQ(decoder.Feed("x\x1b"), Events{Ch('x')});
  EXPECT_EQ(decoder.Idle(KeyDecoder::kReplyTimeout), Events{Ch(27)});
  decoder.Feed("x\x1b");
  EXPECT_EQ(decoder.Feed("\x03"), (Events{Ch(27), Ch(3)}));
  decoder.Feed("x\x1b");
  EXPECT_EQ(decoder.Feed("y\x1bz"), (Events{Ch(27), Ch('y'), Scan(44)}));  // then Alt+Z
  // The next Esc alone in its read is told by the Esc timeout again.
  decoder.Feed("\x1b");
  EXPECT_EQ(decoder.timeout(), KeyDecoder::kEscapeTimeout);
}

}  // namespace
}  // namespace kelvoran::platform::terminal
