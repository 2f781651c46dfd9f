#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/terminal/key_sequences.h"
#include "platform/terminal/sequence_parameters.h"

namespace kelvoran::platform::terminal {

namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kBel = 0x07;
constexpr std::uint8_t kCancel = 0x18;
constexpr std::uint8_t kSubstitute = 0x1A;
constexpr std::uint8_t kDel = 0x7F;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr PcKey kCtrlTwo = ExtendedKey(scan::kCtrlTwo);

// Longer parameter lists or reply bodies than these are cut; no key or
// report the program cares about comes near.
constexpr std::size_t kMaxParameters = 32;
// A longer string body is cut without notice, and its reply is still delivered once the terminator
// comes.
constexpr std::size_t kMaxStringBody = 4096;

constexpr bool IsFinalByte(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
// Takes parameter bytes and intermediates alike, so the '$' of a mode report ends up in the
// reply's body.
constexpr bool IsParameterOrIntermediate(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x3F;
}

// Finals of the reports a terminal sends: device attributes (c), window
// reports (t), cursor position (R), status (n) and mode reports ($ y).
constexpr std::string_view kReplyFinals = "ctRny";

// Both values start at 1, the modifier that means no key is held, so a missing one needs no
// special case.
struct Parameters {
  int count = 0;
  int values[2] = {1, 1};
};

// Plain "n;m" parameters, as keys send them, an empty one counting as 1;
// nothing for anything else.
std::optional<Parameters> KeyParameters(std::string_view text) {
  Parameters parameters;
  if (text.empty()) return parameters;
  const std::vector<SequenceParameter> fields = SplitParameters(text);
  // Keeps the writes below inside the two-element array.
  if (fields.size() > 2) return std::nullopt;
  for (const SequenceParameter& field : fields) {
    if (!field.text.empty() && !field.number) return std::nullopt;
    parameters.values[parameters.count++] = field.number.value_or(1);
  }
  return parameters;
}

}  // namespace

std::vector<InputEvent> KeyDecoder::Feed(std::string_view bytes) {
  std::vector<InputEvent> events;
  out_ = &events;
  bool finishedSome = false;
  for (char c : bytes) {
    Take(static_cast<std::uint8_t>(c));
    if (Finished()) {
      finishedSome = true;
      cutByRead_ = false;
    }
  }
  // What is left unfinished after other input of the same read was cut off
  // there by the read, however long the rest then takes.
  if (finishedSome && !Finished()) cutByRead_ = true;
  out_ = nullptr;
  return events;
}

std::vector<InputEvent> KeyDecoder::Idle(std::chrono::milliseconds quiet) {
  std::vector<InputEvent> events;
  const std::optional<std::chrono::milliseconds> due = timeout();
  if (!due || quiet < *due) return events;
  out_ = &events;
  if (pasting_) {
    // Controls and sequences inside a paste are dropped, a lone Esc with them.
    pasting_ = false;
    pasteAfterReturn_ = false;
  } else if (state_ == State::kEscape) {
    Key(CharacterKey(kEscape));
  }
  state_ = State::kGround;
  FlushBrokenUtf8();
  cutByRead_ = false;
  out_ = nullptr;
  return events;
}

std::optional<std::chrono::milliseconds> KeyDecoder::timeout() const {
  if (pasting_) return kPasteTimeout;
  if (Finished()) return std::nullopt;
  if (repliesAwaited_ || cutByRead_ || ReplyOnly()) return kReplyTimeout;
  return kEscapeTimeout;
}

bool KeyDecoder::Finished() const {
  return state_ == State::kGround && utf8Remaining_ == 0;
}

// No key sends a string (APC, DCS, OSC, PM, SOS) or a control sequence with
// a private marker (ESC [ ?, ESC [ >, ...): only the terminal's replies do.
bool KeyDecoder::ReplyOnly() const {
  if (state_ == State::kString || state_ == State::kStringEscape) return true;
  // The range '<' to '?' holds the four private markers. Before the first parameter byte has come,
  // the sequence may still be a key's.
  return state_ == State::kCsi && !sequence_.empty() && sequence_.front() >= '<' &&
         sequence_.front() <= '?';
}

void KeyDecoder::Take(std::uint8_t byte) {
  switch (state_) {
    case State::kGround:
      Ground(byte);
      break;
    case State::kEscape:
      Escape(byte);
      break;
    case State::kCsi:
      ControlSequence(byte);
      break;
    case State::kSs3:
      SingleShift(byte);
      break;
    case State::kLinuxFunction:
      LinuxFunction(byte);
      break;
    case State::kString:
      String(byte);
      break;
    case State::kStringEscape:
      StringEscape(byte);
      break;
  }
}

void KeyDecoder::Ground(std::uint8_t byte) {
  // With a character unfinished even an ASCII byte goes to Utf8Byte, which has to notice the
  // break.
  if (byte >= 0x80 || utf8Remaining_ > 0) {
    Utf8Byte(byte);
    return;
  }
  if (byte == kEscape) {
    state_ = State::kEscape;
    return;
  }
  if (byte < 0x20 || byte == kDel) {
    Control(byte);
    return;
  }
  Character(byte);
}

void KeyDecoder::Escape(std::uint8_t byte) {
  sequence_.clear();
  sequenceOverflow_ = false;
  switch (byte) {
    case '[':
      state_ = State::kCsi;
      return;
    case 'O':
      state_ = State::kSs3;
      return;
    case '_':
      StartString(TerminalReply::Kind::kApplicationProgram);
      return;
    case 'P':
      StartString(TerminalReply::Kind::kDeviceControl);
      return;
    case ']':
      StartString(TerminalReply::Kind::kOperatingSystem);
      return;
    case '^':
      StartString(TerminalReply::Kind::kPrivacyMessage);
      return;
    case 'X':
      StartString(TerminalReply::Kind::kStartOfString);
      return;
    case kEscape:
      // Esc pressed twice, or Alt+Esc: the first one was a lone Esc.
      if (!pasting_) Key(CharacterKey(kEscape));
      return;
    default:
      state_ = State::kGround;
      if (cutByRead_ && !pasting_) {
        // An Esc typed ahead, that a read ended with, and the next key.
        Key(CharacterKey(kEscape));
        Ground(byte);
        return;
      }
      // Esc and a key in one burst is how terminals send Alt+key. The PC gives
      // Alt+letter and Alt+digit as scan codes only; other Alt keys are dropped.
      if (const std::optional<std::uint8_t> scanCode = AltScanCode(byte); scanCode && !pasting_) {
        Key(ExtendedKey(*scanCode));
      }
      return;
  }
}

void KeyDecoder::ControlSequence(std::uint8_t byte) {
  // '[' is also a valid final byte, so this test must come before IsFinalByte. After a parameter
  // it is an ordinary final.
  if (byte == '[' && sequence_.empty()) {
    state_ = State::kLinuxFunction;
    return;
  }
  if (IsParameterOrIntermediate(byte)) {
    if (sequence_.size() < kMaxParameters) {
      sequence_ += static_cast<char>(byte);
    } else {
      // The extra bytes are dropped but the sequence is still read to its final byte; leaving it
      // early would type the rest as text.
      sequenceOverflow_ = true;
    }
    return;
  }
  if (IsFinalByte(byte)) {
    state_ = State::kGround;
    FinishControlSequence(static_cast<char>(byte));
    return;
  }
  Abort(byte);
}

void KeyDecoder::SingleShift(std::uint8_t byte) {
  if (ascii::IsDigit(static_cast<char>(byte)) && sequence_.size() < kMaxParameters) {
    sequence_ += static_cast<char>(byte);
    return;
  }
  if (IsFinalByte(byte)) {
    state_ = State::kGround;
    FinishSingleShift(static_cast<char>(byte));
    return;
  }
  Abort(byte);
}

void KeyDecoder::LinuxFunction(std::uint8_t byte) {
  if (!IsFinalByte(byte)) {
    Abort(byte);
    return;
  }
  state_ = State::kGround;
  if (pasting_) return;
  // This form has no room for a modifier, so 1, none held, is passed.
  if (auto code = ScanCodeOf(SequenceForm::kLinuxFunction, 0, static_cast<char>(byte), 1)) {
    Key(ExtendedKey(*code));
  }
}

void KeyDecoder::String(std::uint8_t byte) {
  if (byte == kEscape) {
    state_ = State::kStringEscape;
    return;
  }
  // BEL ends an OSC only; in the other strings it is part of the body.
  if (byte == kBel && stringKind_ == TerminalReply::Kind::kOperatingSystem) {
    state_ = State::kGround;
    out_->emplace_back(std::in_place_type<TerminalReply>,
                       TerminalReply{stringKind_, std::move(sequence_), 0});
    // A moved-from string holds an unspecified value, so it is emptied explicitly.
    sequence_.clear();
    return;
  }
  if (byte == kCancel || byte == kSubstitute) {
    state_ = State::kGround;
    return;
  }
  if (sequence_.size() < kMaxStringBody) sequence_ += static_cast<char>(byte);
}

void KeyDecoder::StringEscape(std::uint8_t byte) {
  if (byte == '\\') {
    state_ = State::kGround;
    out_->emplace_back(std::in_place_type<TerminalReply>,
                       TerminalReply{stringKind_, std::move(sequence_), 0});
    sequence_.clear();
    return;
  }
  // Anything but ST abandons the string and starts a new escape sequence.
  state_ = State::kEscape;
  Escape(byte);
}

void KeyDecoder::Abort(std::uint8_t byte) {
  // A byte that cannot belong to the sequence ends it unfinished; the byte
  // itself is read afresh.
  state_ = State::kGround;
  if (byte == kCancel || byte == kSubstitute) return;
  // state_ is already kGround, so an Esc here starts a new sequence: ESC [ 1 ESC [ A still gives
  // Up.
  Ground(byte);
}

void KeyDecoder::StartString(TerminalReply::Kind kind) {
  state_ = State::kString;
  stringKind_ = kind;
}

void KeyDecoder::Utf8Byte(std::uint8_t byte) {
  const bool continuation = (byte & 0xC0) == 0x80;
  if (utf8Remaining_ > 0) {
    if (continuation) {
      // Each continuation byte adds six bits: C3 A9 starts as 3, and 3 << 6 | 0x29 is 0xE9.
      utf8Value_ = (utf8Value_ << 6) | (byte & 0x3F);
      if (--utf8Remaining_ > 0) return;
      // The smallest value that needs each length, indexed by utf8Length_. It rejects overlong
      // forms such as E0 80 80, which decodes to 0 where three bytes need at least 0x800.
      constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
      const char32_t value = utf8Value_;
      const bool valid = value >= kSmallest[utf8Length_] && value <= 0x10FFFF &&
                         !(value >= 0xD800 && value <= 0xDFFF);
      Character(valid ? value : U'\uFFFD');
      return;
    }
    // Clears utf8Remaining_ before the byte is read afresh; otherwise Ground would send it
    // straight back here. C3 41 gives U+FFFD and then 'A'.
    FlushBrokenUtf8();
    Ground(byte);
    return;
  }
  // C0 and C1 could only begin overlong forms and F5 upwards exceeds 0x10FFFF, so those fall to
  // the replacement character, as does a stray continuation byte.
  if (byte >= 0xC2 && byte <= 0xDF) {
    utf8Value_ = byte & 0x1F;
    utf8Length_ = 2;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    utf8Value_ = byte & 0x0F;
    utf8Length_ = 3;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    utf8Value_ = byte & 0x07;
    utf8Length_ = 4;
  } else {
    Character(U'\uFFFD');
    return;
  }
  utf8Remaining_ = utf8Length_ - 1;
}

void KeyDecoder::FlushBrokenUtf8() {
  if (utf8Remaining_ == 0) return;
  utf8Remaining_ = 0;
  Character(U'\uFFFD');
}

void KeyDecoder::Character(char32_t character) {
  pasteAfterReturn_ = false;
  const auto code = character >= 0x20 ? UnicodeToCp437(character) : std::nullopt;
  if (!code) {
    out_->emplace_back(std::in_place_type<UnmappableCharacter>, UnmappableCharacter{character});
    return;
  }
  Key(CharacterKey(*code));
}

void KeyDecoder::Control(std::uint8_t code) {
  if (pasting_) {
    if (code == kLineFeed && pasteAfterReturn_) {
      pasteAfterReturn_ = false;
      return;
    }
    if (code == kEnter || code == kLineFeed) {
      Key(CharacterKey(kEnter));
      // Set after the call because Key clears the flag. CR LF then gives one Enter, while LF LF
      // gives two.
      pasteAfterReturn_ = code == kEnter;
    } else if (code == kTab) {
      Key(CharacterKey(kTab));
    }
    return;
  }
  if (code == kDel) {
    Key(CharacterKey(kBackspace));
  } else if (code == 0) {
    Key(kCtrlTwo);
  } else {
    Key(CharacterKey(code));
  }
}

void KeyDecoder::Key(PcKey key) {
  pasteAfterReturn_ = false;
  out_->emplace_back(std::in_place_type<PcKey>, key);
}

void KeyDecoder::FinishControlSequence(char final) {
  const std::string_view text = sequence_;
  if (!pasting_ && !sequenceOverflow_) {
    // Goes before the general table, which would read a bare ESC[P as F1 where this one says
    // Delete. ESC[1;2P matches no row here and goes on to become Shift+F1.
    for (const ExactSequence& exact : kKeypadOffSequences) {
      if (exact.final == final && exact.parameters == text) {
        Key(ExtendedKey(exact.scan));
        return;
      }
    }
  }
  const bool privateMarker = !text.empty() && text.front() >= '<' && text.front() <= '?';
  // A private marker or a cut list can never be a key, so it skips both key branches and can only
  // become a reply.
  const auto parameters = privateMarker || sequenceOverflow_ ? std::nullopt : KeyParameters(text);
  if (parameters && final == '~') {
    const int number = parameters->count > 0 ? parameters->values[0] : 0;
    if (number == 200 && parameters->count == 1) {
      pasting_ = true;
      pasteAfterReturn_ = false;
      return;
    }
    // The paste markers are read before the pasting_ test below, or the end marker would be
    // dropped and only Idle could end the paste.
    if (number == 201 && parameters->count == 1) {
      pasting_ = false;
      return;
    }
    if (pasting_) return;
    // ESC[3;5~ has number 3 and modifier 5, which is Ctrl+Delete.
    const int modifier = parameters->count == 2 ? parameters->values[1] : 1;
    if (number > 0 && number < 256) {
      if (auto code = ScanCodeOf(SequenceForm::kCsi, number, final, modifier)) {
        Key(ExtendedKey(*code));
      }
    }
    return;
  }
  if (parameters) {
    // Letter finals carry the modifier second (ESC[1;5D), or alone in the
    // older form (ESC[5D).
    const int modifier = parameters->values[parameters->count == 2 ? 1 : 0];
    if (auto code = ScanCodeOf(SequenceForm::kCsi, 0, final, modifier)) {
      if (!pasting_) Key(ExtendedKey(*code));
      // Returns during a paste too, so a recognised key is swallowed there and not passed on as a
      // reply.
      return;
    }
  }
  // Reports arrive here because no key matched: "6;16;8" before 't' has too many numbers for
  // KeyParameters, and 'R' has no CSI row in kKeySequences.
  if (privateMarker || kReplyFinals.find(final) != std::string_view::npos) {
    out_->emplace_back(std::in_place_type<TerminalReply>,
                       TerminalReply{TerminalReply::Kind::kControlSequence, sequence_, final});
  }
}

void KeyDecoder::FinishSingleShift(char final) {
  if (pasting_) return;
  // Keypad characters come without a modifier; with digits before the final, only the key table is
  // searched.
  if (sequence_.empty()) {
    for (const KeypadCharacter& keypad : kApplicationKeypad) {
      if (keypad.final == final) {
        Key(CharacterKey(keypad.code));
        return;
      }
    }
  }
  int modifier = 1;
  if (!sequence_.empty()) {
    // On a number too large for an int, from_chars leaves modifier at 1, so the key counts as
    // unmodified.
    std::from_chars(sequence_.data(), sequence_.data() + sequence_.size(), modifier);
  }
  if (auto code = ScanCodeOf(SequenceForm::kSs3, 0, final, modifier)) Key(ExtendedKey(*code));
}

}  // namespace kelvoran::platform::terminal
