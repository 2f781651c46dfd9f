#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/terminal/character_encoding.h"
#include "platform/terminal/colour_mode.h"
#include "platform/terminal/pen.h"
#include "platform/terminal/terminal_size.h"

namespace kelvoran::platform::terminal {

// Builds the bytes of a frame and keeps track of what they leave behind in the
// terminal: where its cursor stands and which pen it writes with. Cursor
// moves take the shortest sequence that gets there.
class FrameWriter {
 public:
  explicit FrameWriter(ColourMode mode) : mode_(mode) {}

  // The bytes of the next frame are appended to `out`, for a terminal of `size`.
  void Begin(std::string& out, TerminalSize size);

  // These three run for every cell of a frame: what is already so costs
  // nothing, and ASCII is itself in every encoding.
  void MoveTo(TerminalCell cell) {
    if (at_ != cell) Move(cell);
  }
  // How many bytes MoveTo(cell) would write.
  std::size_t MoveCost(TerminalCell cell) const;
  void SetPen(const Pen& pen) {
    if (pen_ != pen) ChangePen(pen);
  }
  // Writes one character at the cursor, which then moves one cell right.
  void PutCharacter(char32_t character) {
    if (character < 0x80 && substitutes_.empty() && at_ && at_->column + 1 < size_.columns) {
      out_->push_back(static_cast<char>(character));
      ++at_->column;
    } else {
      PutAnyCharacter(character);
    }
  }
  // From now on `character` is written as `replacement`, for a terminal
  // whose font lacks it.
  void Substitute(char32_t character, char32_t replacement) {
    substitutes_.push_back({character, replacement});
  }
  // Characters are written in this encoding from now on (UTF-8 until then).
  void SetEncoding(CharacterEncoding encoding) { encoding_ = std::move(encoding); }
  // Bytes that neither move the cursor nor change the pen.
  void Append(std::string_view bytes) { out_->append(bytes); }
  // After bytes whose effect on the cursor or the pen is not known.
  void ForgetPosition() { at_.reset(); }
  void ForgetPen() { pen_.reset(); }

  const std::optional<TerminalCell>& position() const { return at_; }
  const std::optional<Pen>& pen() const { return pen_; }
  ColourMode colourMode() const { return mode_; }

 private:
  std::string Motion(TerminalCell cell) const;
  void Move(TerminalCell cell);
  void ChangePen(const Pen& pen);
  void PutAnyCharacter(char32_t character);

  ColourMode mode_;
  std::string* out_ = nullptr;
  TerminalSize size_;
  std::optional<TerminalCell> at_;
  std::optional<Pen> pen_;
  struct Substitution {
    char32_t character;
    char32_t replacement;
  };
  std::vector<Substitution> substitutes_;
  CharacterEncoding encoding_;
};

}  // namespace kelvoran::platform::terminal
