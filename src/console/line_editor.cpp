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
    {EditAction::kBell, false},          // 0
    {EditAction::kType, false},          // 1 Ctrl-A
    {EditAction::kWordLeft, true},       // 2 Ctrl-B
    {EditAction::kBreakProgram, false},  // 3 Ctrl-C
    {EditAction::kType, false},          // 4 Ctrl-D
    {EditAction::kDeleteToEnd, true},    // 5 Ctrl-E
    {EditAction::kWordRight, true},      // 6 Ctrl-F
    {EditAction::kBell, false},          // 7 Ctrl-G
    {EditAction::kBackspace, false},     // 8 Backspace, Ctrl-H
    {EditAction::kTab, false},           // 9 Tab, Ctrl-I
    {EditAction::kNothing, true},        // 10 Ctrl-J
    {EditAction::kHome, true},           // 11 Ctrl-K
    {EditAction::kBell, false},          // 12 Ctrl-L
    {EditAction::kEnter, true},          // 13 Enter, Ctrl-M
    {EditAction::kEnd, true},            // 14 Ctrl-N
    {EditAction::kType, false},          // 15 Ctrl-O
    {EditAction::kType, false},          // 16 Ctrl-P
    {EditAction::kType, false},          // 17 Ctrl-Q
    {EditAction::kToggleInsert, false},  // 18 Ctrl-R
    {EditAction::kType, false},          // 19 Ctrl-S
    {EditAction::kNothing, false},       // 20 Ctrl-T: function-key labels, not shown here
    {EditAction::kErase, true},          // 21 Ctrl-U
    {EditAction::kType, false},          // 22 Ctrl-V
    {EditAction::kType, false},          // 23 Ctrl-W
    {EditAction::kType, false},          // 24 Ctrl-X
    {EditAction::kType, false},          // 25 Ctrl-Y
    {EditAction::kType, false},          // 26 Ctrl-Z
    {EditAction::kErase, true},          // 27 Esc
    {EditAction::kRight, true},          // 28 Ctrl-backslash
    {EditAction::kLeft, true},           // 29 Ctrl-]
    {EditAction::kBell, false},          // 30
    {EditAction::kBell, false},          // 31
}};

struct ExtendedBinding {
  std::uint8_t scan;
  KeyEffect effect;
};

// Keys without a character code; every scan code not listed rings the bell.
constexpr std::array<ExtendedBinding, 22> kExtendedKeys{{
    {scan::kCtrlBreak, {EditAction::kBreakProgram, false}},
    {scan::kHome, {EditAction::kHome, true}},
    {scan::kLeft, {EditAction::kLeft, true}},
    {scan::kRight, {EditAction::kRight, true}},
    {scan::kEnd, {EditAction::kEnd, true}},
    {scan::kInsert, {EditAction::kToggleInsert, false}},
    {scan::kDelete, {EditAction::kDeleteHere, false}},
    {scan::kCtrlLeft, {EditAction::kWordLeft, true}},
    {scan::kCtrlRight, {EditAction::kWordRight, true}},
    {scan::kCtrlEnd, {EditAction::kDeleteToEnd, true}},
    {scan::kF1, {EditAction::kNothing, false}},
    {scan::kF2, {EditAction::kNothing, false}},
    {scan::kF3, {EditAction::kNothing, false}},
    {scan::kF4, {EditAction::kNothing, false}},
    {scan::kF5, {EditAction::kNothing, false}},
    {scan::kF6, {EditAction::kNothing, false}},
    {scan::kF7, {EditAction::kNothing, false}},
    {scan::kF8, {EditAction::kNothing, false}},
    {scan::kF9, {EditAction::kNothing, false}},
    {scan::kF10, {EditAction::kNothing, false}},
    {scan::kF11, {EditAction::kNothing, false}},
    {scan::kF12, {EditAction::kNothing, false}},
}};

// Word moves stop at letters and digits only.
constexpr bool IsWordCharacter(char c) {
  return platform::ascii::IsLetterOrDigit(c);
}

}  // namespace

KeyEffect EffectOf(PcKey key) {
  if (!key.isExtended()) {
    if (key.code < kControlKeys.size()) return kControlKeys[key.code];
    return {EditAction::kType, false};
  }
  const auto* binding = std::ranges::find(kExtendedKeys, key.scan, &ExtendedBinding::scan);
  return binding != kExtendedKeys.end() ? binding->effect : KeyEffect{EditAction::kBell, false};
}

LineEditor::LineEditor(Console& console)
    : console_(console), start_{console.cursorRow(), console.cursorColumn()} {}

std::string LineEditor::Edit() {
  for (;;) {
    const Cell at = CellOf(position_);
    console_.ShowEditCursor(
        at.row, at.column,
        insert_ ? platform::CursorShape::kHalfBlock : platform::CursorShape::kUnderline);
    const PcKey key = console_.WaitKey();
    const KeyEffect effect = EffectOf(key);
    if (effect.endsInsert) insert_ = false;
    if (effect.action == EditAction::kEnter) break;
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
    case EditAction::kType:
      Type(static_cast<char>(key.code));
      break;
    case EditAction::kBackspace:
      if (position_ > 0) {
        text_.erase(--position_, 1);
      } else if (!text_.empty()) {
        text_.erase(0, 1);
      }
      break;
    case EditAction::kDeleteHere:
      if (position_ < text_.size()) text_.erase(position_, 1);
      break;
    case EditAction::kLeft:
      if (position_ > 0) --position_;
      break;
    case EditAction::kRight:
      if (position_ < text_.size()) {
        ++position_;
      } else {
        Type(' ');
      }
      break;
    case EditAction::kWordLeft:
      while (position_ > 0 && !IsWordCharacter(text_[position_ - 1])) --position_;
      while (position_ > 0 && IsWordCharacter(text_[position_ - 1])) --position_;
      break;
    case EditAction::kWordRight:
      while (position_ < text_.size() && IsWordCharacter(text_[position_])) ++position_;
      while (position_ < text_.size() && !IsWordCharacter(text_[position_])) ++position_;
      break;
    case EditAction::kHome:
      position_ = 0;
      break;
    case EditAction::kEnd:
      position_ = text_.size();
      break;
    case EditAction::kDeleteToEnd:
      text_.erase(position_);
      break;
    case EditAction::kErase:
      text_.clear();
      position_ = 0;
      break;
    case EditAction::kToggleInsert:
      insert_ = !insert_;
      break;
    case EditAction::kTab:
      while (Type(' ') && position_ % 8 != 0) {
      }
      break;
    case EditAction::kBreakProgram:
      MoveConsoleCursorTo(CellOf(text_.size()));
      console_.HideEditCursor();
      console_.BreakProgram();
    case EditAction::kBell:
      console_.Beep();
      break;
    case EditAction::kEnter:
    case EditAction::kNothing:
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
