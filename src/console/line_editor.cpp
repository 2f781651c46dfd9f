#include "console/line_editor.h"

#include <algorithm>
#include <array>

#include "console/console.h"
#include "platform/ascii.h"

namespace kelvoran::console {

namespace {

using platform::PcKey;
namespace scan = platform::scan;

constexpr std::size_t kMaxLineLength = 255;

// Control codes 0-31 as typed with the Ctrl key.
constexpr std::array<KeyEffect, 32> kControlKeys{{
    {EditAction::bell, false},          // 0
    {EditAction::type, false},          // 1 Ctrl-A
    {EditAction::wordLeft, true},       // 2 Ctrl-B
    {EditAction::breakProgram, false},  // 3 Ctrl-C
    {EditAction::type, false},          // 4 Ctrl-D
    {EditAction::deleteToEnd, true},    // 5 Ctrl-E
    {EditAction::wordRight, true},      // 6 Ctrl-F
    {EditAction::bell, false},          // 7 Ctrl-G
    {EditAction::backspace, false},     // 8 Backspace, Ctrl-H
    {EditAction::tab, false},           // 9 Tab, Ctrl-I
    {EditAction::nothing, true},        // 10 Ctrl-J
    {EditAction::home, true},           // 11 Ctrl-K
    {EditAction::bell, false},          // 12 Ctrl-L
    {EditAction::enter, true},          // 13 Enter, Ctrl-M
    {EditAction::end, true},            // 14 Ctrl-N
    {EditAction::type, false},          // 15 Ctrl-O
    {EditAction::type, false},          // 16 Ctrl-P
    {EditAction::type, false},          // 17 Ctrl-Q
    {EditAction::toggleInsert, false},  // 18 Ctrl-R
    {EditAction::type, false},          // 19 Ctrl-S
    {EditAction::nothing, false},       // 20 Ctrl-T: function-key labels, not shown here
    {EditAction::erase, true},          // 21 Ctrl-U
    {EditAction::type, false},          // 22 Ctrl-V
    {EditAction::type, false},          // 23 Ctrl-W
    {EditAction::type, false},          // 24 Ctrl-X
    {EditAction::type, false},          // 25 Ctrl-Y
    {EditAction::type, false},          // 26 Ctrl-Z
    {EditAction::erase, true},          // 27 Esc
    {EditAction::right, true},          // 28 Ctrl-backslash
    {EditAction::left, true},           // 29 Ctrl-]
    {EditAction::bell, false},          // 30
    {EditAction::bell, false},          // 31
}};

struct ExtendedBinding {
  std::uint8_t scan;
  KeyEffect effect;
};

// Keys without a character code; every scan code not listed rings the bell.
constexpr std::array<ExtendedBinding, 22> kExtendedKeys{{
    {scan::kCtrlBreak, {EditAction::breakProgram, false}},
    {scan::kHome, {EditAction::home, true}},
    {scan::kLeft, {EditAction::left, true}},
    {scan::kRight, {EditAction::right, true}},
    {scan::kEnd, {EditAction::end, true}},
    {scan::kInsert, {EditAction::toggleInsert, false}},
    {scan::kDelete, {EditAction::deleteHere, false}},
    {scan::kCtrlLeft, {EditAction::wordLeft, true}},
    {scan::kCtrlRight, {EditAction::wordRight, true}},
    {scan::kCtrlEnd, {EditAction::deleteToEnd, true}},
    {scan::kF1, {EditAction::nothing, false}},
    {scan::kF2, {EditAction::nothing, false}},
    {scan::kF3, {EditAction::nothing, false}},
    {scan::kF4, {EditAction::nothing, false}},
    {scan::kF5, {EditAction::nothing, false}},
    {scan::kF6, {EditAction::nothing, false}},
    {scan::kF7, {EditAction::nothing, false}},
    {scan::kF8, {EditAction::nothing, false}},
    {scan::kF9, {EditAction::nothing, false}},
    {scan::kF10, {EditAction::nothing, false}},
    {scan::kF11, {EditAction::nothing, false}},
    {scan::kF12, {EditAction::nothing, false}},
}};

// Word moves stop at letters and digits only.
constexpr bool IsWordCharacter(char c) {
  return platform::ascii::IsLetterOrDigit(c);
}

}  // namespace

KeyEffect EffectOf(PcKey key) {
  if (!key.isExtended()) {
    if (key.code < kControlKeys.size()) return kControlKeys[key.code];
    return {EditAction::type, false};
  }
  const auto* binding = std::ranges::find(kExtendedKeys, key.scan, &ExtendedBinding::scan);
  return binding != kExtendedKeys.end() ? binding->effect : KeyEffect{EditAction::bell, false};
}

LineEditor::LineEditor(Console& console)
    : console_(console), start_{console.cursorRow(), console.cursorColumn()} {}

std::string LineEditor::Edit() {
  for (;;) {
    const Cell at = CellOf(position_);
    console_.ShowEditCursor(
        at.row, at.column,
        insert_ ? platform::CursorShape::halfBlock : platform::CursorShape::underline);
    const PcKey key = console_.WaitKey();
    const KeyEffect effect = EffectOf(key);
    if (effect.endsInsert) insert_ = false;
    if (effect.action == EditAction::enter) break;
    Apply(effect.action, key);
    Render();
  }
  MoveConsoleCursorTo(CellOf(position_));
  console_.HideEditCursor();
  console_.EndLine();
  return text_;
}

void LineEditor::Apply(EditAction action, PcKey key) {
  switch (action) {
    case EditAction::type:
      Type(static_cast<char>(key.code));
      break;
    case EditAction::backspace:
      if (position_ > 0) {
        text_.erase(--position_, 1);
      } else if (!text_.empty()) {
        text_.erase(0, 1);
      }
      break;
    case EditAction::deleteHere:
      if (position_ < text_.size()) text_.erase(position_, 1);
      break;
    case EditAction::left:
      if (position_ > 0) --position_;
      break;
    case EditAction::right:
      if (position_ < text_.size()) {
        ++position_;
      } else {
        Type(' ');
      }
      break;
    case EditAction::wordLeft:
      while (position_ > 0 && !IsWordCharacter(text_[position_ - 1])) --position_;
      while (position_ > 0 && IsWordCharacter(text_[position_ - 1])) --position_;
      break;
    case EditAction::wordRight:
      while (position_ < text_.size() && IsWordCharacter(text_[position_])) ++position_;
      while (position_ < text_.size() && !IsWordCharacter(text_[position_])) ++position_;
      break;
    case EditAction::home:
      position_ = 0;
      break;
    case EditAction::end:
      position_ = text_.size();
      break;
    case EditAction::deleteToEnd:
      text_.erase(position_);
      break;
    case EditAction::erase:
      text_.clear();
      position_ = 0;
      break;
    case EditAction::toggleInsert:
      insert_ = !insert_;
      break;
    case EditAction::tab:
      while (Type(' ') && position_ % 8 != 0) {
      }
      break;
    case EditAction::breakProgram:
      MoveConsoleCursorTo(CellOf(text_.size()));
      console_.HideEditCursor();
      console_.BreakProgram();
    case EditAction::bell:
      console_.Beep();
      break;
    case EditAction::enter:
    case EditAction::nothing:
      break;
  }
}

bool LineEditor::Type(char c) {
  if (!insert_ && position_ < text_.size()) {
    text_[position_++] = c;
    return true;
  }
  if (text_.size() >= kMaxLineLength) {
    console_.Beep();
    return false;
  }
  text_.insert(position_++, 1, c);
  return true;
}

// Writes the whole line at the cells its characters occupy and blanks the
// cells a shorter line no longer covers; the console shows only what changed.
void LineEditor::Render() {
  while (cells_.size() < text_.size()) PlaceNext();
  for (std::size_t i = 0; i < std::max(text_.size(), shownLength_); ++i) {
    const Cell cell = cells_[i];
    if (cell.row < 1) continue;  // scrolled off the top
    console_.EchoCharacter(cell.row, cell.column,
                           static_cast<std::uint8_t>(i < text_.size() ? text_[i] : ' '));
  }
  shownLength_ = text_.size();
}

// Gives the next character of the line its cell, wrapping as console output
// does; a wrap that scrolls the window moves every cell in it up one row.
void LineEditor::PlaceNext() {
  Cell next = NextCell();
  if (next.column > platform::ScreenMemory::kColumns) {
    const int windowBottom = console_.rows() - 1;
    const bool scrolls = next.row >= windowBottom;
    console_.PlaceTextCursor(next.row, next.column);
    console_.EndLine();
    if (scrolls) {
      for (Cell& cell : cells_) {
        if (cell.row <= windowBottom) --cell.row;
      }
      if (start_.row <= windowBottom) --start_.row;
    }
    next = {console_.cursorRow(), 1};
  }
  cells_.push_back(next);
}

LineEditor::Cell LineEditor::NextCell() const {
  if (cells_.empty()) return start_;
  return {cells_.back().row, cells_.back().column + 1};
}

// The cell of an edit position; one past the last placed character it is the
// cell after it, which may be column 81 of a full row.
LineEditor::Cell LineEditor::CellOf(std::size_t index) const {
  if (index < cells_.size()) return cells_[index];
  return NextCell();
}

void LineEditor::MoveConsoleCursorTo(Cell cell) {
  console_.PlaceTextCursor(cell.row, cell.column);
}

}  // namespace kelvoran::console
