/*
 * Puts text on a grid of character cells and keeps the cursor, colours and screen mode that decide
 * where and how it lands. Printed text passes through WriteItem, which may start a new row first,
 * then PutCharacter and WriteCell, while EndOfLine steps down or scrolls. After a full row the
 * cursor column rests at 81 until the next character wraps it. ReadLine lends the same cursor to a
 * LineEditor, which moves it through the public methods.
 */
#include "console/console.h"

#include <algorithm>

#include "console/entry_text.h"
#include "console/line_editor.h"
#include "console/number_text.h"
#include "platform/ascii.h"

namespace kelvoran::console {

using platform::ErrorNumber;
using platform::RaiseError;
using platform::ScreenMemory;
using platform::ScreenMode;

Console::Console(platform::Machine& machine)
    : machine_(machine), screen_(machine.screen()), canvas_(machine.screen()) {}

std::uint8_t Console::attribute() const {
  // Foreground 20 on background 9, for example, gives colour 4, blinking, on background 1.
  return platform::MakeAttribute(foreground_ % 16, background_ % 8, foreground_ >= 16);
}

void Console::SetScreenMode(int mode) {
  if (mode != kTextScreen && mode != kGraphicsScreen) RaiseError(ErrorNumber::kIllegalFunctionCall);
  // Asking for the current mode keeps the picture, cursor and colours; only a real change resets
  // them.
  if (mode == mode_) return;
  mode_ = mode;
  const bool graphics = mode == kGraphicsScreen;
  screen_.SwitchMode(graphics ? ScreenMode::kGraphics : ScreenMode::kText);
  rows_ = screen_.rows();
  row_ = 1;
  column_ = 1;
  foreground_ = graphics ? colour::kWhite : colour::kLightGrey;
  background_ = colour::kBlack;
  if (graphics) canvas_.Reset(static_cast<std::uint8_t>(foreground_));
  machine_.Present();
}

void Console::ClearScreen() {
  screen_.FillRows(0, rows_ - 1, attribute());
  row_ = 1;
  column_ = 1;
}

void Console::SetColor(int foreground) {
  const int limit = mode_ == kGraphicsScreen ? colour::kWhite : colour::kBlink + colour::kWhite;
  if (foreground < 0 || foreground > limit) RaiseError(ErrorNumber::kIllegalFunctionCall);
  foreground_ = foreground;
  if (mode_ == kGraphicsScreen) canvas_.SetForeground(static_cast<std::uint8_t>(foreground));
}

void Console::SetColor(int foreground, int background) {
  if (mode_ == kGraphicsScreen || background < 0 || background > colour::kWhite)
    RaiseError(ErrorNumber::kIllegalFunctionCall);
  // The background is stored only after this call accepts the foreground, so a refused pair
  // changes neither.
  SetColor(foreground);
  background_ = background;
}

void Console::Locate(int row, int column) {
  if (row < 1 || row > rows_ || column < 1 || column > ScreenMemory::kColumns)
    RaiseError(ErrorNumber::kIllegalFunctionCall);
  row_ = row;
  column_ = column;
}

void Console::PrintText(std::string_view text) {
  WriteItem(text);
}

void Console::PrintLine(std::string_view text) {
  WriteItem(text);
  EndOfLine();
}

std::string Console::RepeatChar(int count, int code) {
  if (count < 0 || code < 0 || code > 255) RaiseError(ErrorNumber::kIllegalFunctionCall);
  return std::string(static_cast<std::size_t>(count), static_cast<char>(code));
}

std::string Console::PollKey() {
  const auto key = machine_.PollKey();
  if (!key) return {};
  // An extended key yields two characters, NUL and the scan code; the brace form keeps the NUL,
  // which would end a C string.
  if (key->isExtended()) return std::string{'\0', static_cast<char>(key->scan)};
  return std::string(1, static_cast<char>(key->code));
}

void Console::Beep() {
  machine_.Bell();
}

std::string Console::LeadingLetter(std::string_view text) {
  if (text.empty()) return {};
  return std::string(1, platform::ascii::ToUpper(text.front()));
}

void Console::WriteItem(std::string_view text) {
  const int cellsLeft = ScreenMemory::kColumns + 1 - column_;
  // From column 75 six cells are left, so seven characters start on a new row. At column 1 a new
  // row would gain nothing, and a longer text wraps in PutCharacter.
  if (static_cast<int>(text.size()) > cellsLeft && column_ != 1) EndOfLine();
  for (char c : text) PutCharacter(static_cast<std::uint8_t>(c));
}

void Console::PutCharacter(std::uint8_t code) {
  // Wrapping here, not right after column 80, lets one EndOfLine follow a text that exactly fills
  // the row without leaving a blank row.
  if (column_ > ScreenMemory::kColumns) EndOfLine();
  WriteCell(row_, column_, code);
  ++column_;
}

void Console::WriteCell(int row, int column, std::uint8_t code) {
  if (mode_ == kGraphicsScreen) {
    screen_.WriteGlyphCell(row - 1, column - 1, code, static_cast<std::uint8_t>(foreground_));
  } else {
    screen_.textCell(row - 1, column - 1) = platform::TextCell{code, attribute()};
  }
}

void Console::EndOfLine() {
  column_ = 1;
  const int windowBottom = rows_ - 1;
  // The bottom row lies outside the scrolling window: with 25 rows, a line ended on row 24 or 25
  // scrolls and leaves the cursor on row 24.
  if (row_ == rows_) row_ = windowBottom;
  if (row_ == windowBottom) {
    ScrollWindow();
  } else {
    ++row_;
  }
}

void Console::ScrollWindow() {
  screen_.ScrollUp(0, rows_ - 2, attribute());
}

void Console::ShowCursor(bool visible) {
  screen_.cursor.visible = visible;
}

void Console::PlaceTextCursor(int row, int column) {
  // An editor cell that scrolled off the top has row 0 or less, hence the clamp; column 81 passes
  // unchanged for the deferred wrap.
  row_ = std::clamp(row, 1, rows_);
  column_ = column;
}

// The cursor stands on the screen even where the edit position is one past a
// full row or below the window.
void Console::ShowEditCursor(int row, int column, platform::CursorShape shape) {
  auto& cursor = screen_.cursor;
  cursor.visible = true;
  cursor.shape = shape;
  cursor.row = std::clamp(row, 1, rows_) - 1;
  cursor.column = std::min(column, ScreenMemory::kColumns) - 1;
}

// The number text and its trailing blank go out as one item, so the fit rule
// never splits a number across two rows.
void Console::PrintNumber(float value) {
  std::string item = FormatNumber(value);
  item += ' ';
  WriteItem(item);
}

std::string Console::ReadLine(std::string_view prompt) {
  for (;;) {
    for (char c : prompt) PutCharacter(static_cast<std::uint8_t>(c));
    const std::string line = LineEditor(*this).Edit();
    if (auto entry = EntryTextOf(line)) return *std::move(entry);
    // The editor has already ended the typed line, so this leaves an empty row above the message.
    EndOfLine();
    for (char c : std::string_view("Redo from start")) PutCharacter(static_cast<std::uint8_t>(c));
    EndOfLine();
  }
}

}  // namespace kelvoran::console
