#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/input_event.h"

namespace kelvoran::platform::terminal {

// Turns the bytes an xterm-style terminal sends into PC keys. A pure state
// machine: it reads no clock, the caller tells it how long input has been quiet.
//
// - UTF-8 becomes code-page-437 codes; a character with none there becomes an
//   UnmappableCharacter (the bell). DEL (127) is Backspace (8); NUL, sent by
//   Ctrl+2 and Ctrl+Space, is the PC's Ctrl+2 (code 0, scan code 3).
// - Key sequences become code 0 and the scan code (see kKeySequences); any
//   other sequence is swallowed, and the terminal's reports become replies.
// - A lone Esc is told from the start of a sequence by kEscapeTimeout of quiet;
//   a reply cut in pieces is waited for longer (kReplyTimeout), never typed,
//   as is the end of a read that other input came before in it: a flood of
//   reports, or keys typed ahead, is cut wherever the read ends, and on a
//   busy machine the rest may come after more than the Esc timeout.
// - Bracketed paste is typed text: Enter, a line feed and a CR LF pair each
//   become one Enter (13), Tab stays; other controls and sequences inside the
//   paste are dropped, so pasted text can neither break nor steer the program.
class KeyDecoder {
 public:
  static constexpr std::chrono::milliseconds kEscapeTimeout{40};
  // A terminal's reply may come in pieces further apart than a key's bytes
  // ever are: what can only be a reply, anything while a reply is awaited,
  // and what a read cut off after other input wait this long (the longest
  // start-up waits for an answer).
  static constexpr std::chrono::milliseconds kReplyTimeout{200};
  // A bracketed paste whose end never comes ends after this much quiet, so
  // the keys work again.
  static constexpr std::chrono::milliseconds kPasteTimeout{500};

  std::vector<InputEvent> Feed(std::string_view bytes);
  // No byte has arrived for `quiet` since the last one fed. From timeout() on,
  // a pending Esc is a lone Esc, any other unfinished sequence is dropped and
  // an unfinished paste ends.
  std::vector<InputEvent> Idle(std::chrono::milliseconds quiet);
  // How much quiet makes Idle act; nothing when nothing is unfinished.
  std::optional<std::chrono::milliseconds> timeout() const;
  bool awaitingTimeout() const { return timeout().has_value(); }
  // While the program waits for replies to its queries, any unfinished
  // sequence may be the start of one.
  void AwaitReplies(bool awaited) { repliesAwaited_ = awaited; }
  bool pasting() const { return pasting_; }

 private:
  enum class State : std::uint8_t {
    kGround,
    kEscape,         // after ESC
    kCsi,            // after ESC [
    kSs3,            // after ESC O
    kLinuxFunction,  // after ESC [ [
    kString,         // inside APC, DCS, OSC, PM or SOS
    kStringEscape,   // ESC inside a string: ST or the start of something else
  };

  bool Finished() const;
  bool ReplyOnly() const;
  void Take(std::uint8_t byte);
  void Ground(std::uint8_t byte);
  void Escape(std::uint8_t byte);
  void ControlSequence(std::uint8_t byte);
  void SingleShift(std::uint8_t byte);
  void LinuxFunction(std::uint8_t byte);
  void String(std::uint8_t byte);
  void StringEscape(std::uint8_t byte);

  void Utf8Byte(std::uint8_t byte);
  void FlushBrokenUtf8();
  void Character(char32_t character);
  void Control(std::uint8_t code);
  void Key(PcKey key);
  void FinishControlSequence(char final);
  void FinishSingleShift(char final);
  void StartString(TerminalReply::Kind kind);
  void Abort(std::uint8_t byte);

  std::vector<InputEvent>* out_ = nullptr;
  State state_ = State::kGround;
  std::string sequence_;  // parameters of a CSI or SS3, or the body of a string
  bool sequenceOverflow_ = false;
  TerminalReply::Kind stringKind_ = TerminalReply::Kind::kApplicationProgram;
  char32_t utf8Value_ = 0;
  int utf8Remaining_ = 0;
  int utf8Length_ = 0;
  bool pasting_ = false;
  bool repliesAwaited_ = false;
  bool cutByRead_ = false;  // what is unfinished came after other input in one read
  bool pasteAfterReturn_ = false;
};

}  // namespace kelvoran::platform::terminal
