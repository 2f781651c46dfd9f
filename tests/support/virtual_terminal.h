#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/palette.h"

struct VTerm;
struct VTermScreen;

namespace kelvoran::testing {

// libvterm as the terminal: bytes in, a screen of cells to read back. Rows
// and columns are counted from 1.
class VirtualTerminal {
 public:
  // `alternateScreen` false: a terminal without one, where switching to it
  // changes nothing (GNU screen with it switched off, the Linux console).
  VirtualTerminal(int rows, int columns, bool alternateScreen = true);
  ~VirtualTerminal();
  VirtualTerminal(const VirtualTerminal&) = delete;
  VirtualTerminal& operator=(const VirtualTerminal&) = delete;

  void Feed(std::string_view bytes);
  void Resize(int rows, int columns);
  // Where the terminal's own answers to queries go.
  void OnAnswer(std::function<void(std::string_view)> answer) { answer_ = std::move(answer); }

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  char32_t Character(int row, int column) const;
  platform::Rgb Foreground(int row, int column) const;
  platform::Rgb Background(int row, int column) const;
  bool Blinks(int row, int column) const;
  bool Bold(int row, int column) const;
  bool Underlined(int row, int column) const;
  bool Reversed(int row, int column) const;
  // Whether the cell shows the terminal's own default colours.
  bool DefaultColours(int row, int column) const;
  // The row as UTF-8 text.
  std::string RowText(int row) const;
  // `count` cells of the row from `column` on, as UTF-8 text.
  std::string Text(int row, int column, int count) const;
  // The row with one legend letter per cell for the PC attribute its exact
  // 24-bit colours stand for (background * 16 + foreground); '?' for colours
  // that are no palette pair or not in the legend.
  std::string ColourRow(int row, const std::map<std::uint8_t, char>& legend) const;
  bool ScreenContains(std::string_view text) const;
  std::string ScreenDump() const;
  // Cursor position.
  std::pair<int, int> Cursor() const;
  // Where typing goes: the terminal's cursor where it is shown, else the
  // cell a program drew as its cursor (underlined or reversed); nothing when
  // neither is there.
  std::optional<std::pair<int, int>> EditCursor() const;
  bool cursorVisible() const { return flags_.cursorVisible; }
  bool alternateScreen() const { return flags_.alternateScreen; }
  int cursorShape() const { return flags_.cursorShape; }  // VTERM_PROP_CURSORSHAPE_*
  // No colour, bold, blink, reverse, italic or underline set.
  bool penIsDefault() const;
  // The cursor's colour as the program set it (OSC 12), "#rrggbb"; nothing
  // while it is the terminal's own (never set, or reset by OSC 112).
  const std::optional<std::string>& cursorColour() const { return cursorColour_; }

 private:
  int rows_;
  int columns_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::function<void(std::string_view)> answer_;
  std::string cursorColourAnswer_ = "0000/0000/0000";  // xterm's default, black
  std::optional<std::string> cursorColour_;
  // The end of the last piece of output, kept back until the rest of what
  // it starts has come (Feed).
  std::string unfinished_;
  // Terminal properties libvterm reports as the output sets them.
  struct Flags {
    bool cursorVisible = true;
    bool alternateScreen = false;
    int cursorShape = 1;
  } flags_;
};

// The UTF-8 bytes of a character.
std::string Utf8(char32_t character);

}  // namespace kelvoran::testing
