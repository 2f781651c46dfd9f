#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/pc_key.h"

namespace kelvoran::console {

class Console;

// What a key does while a line is being edited.
enum class EditAction {
  kType,          // the key's character is typed at the edit position
  kEnter,         // ends the editing
  kBackspace,     // deletes before the edit position (at 0: the character there)
  kDeleteHere,    // deletes the character at the edit position
  kLeft,          // one character left
  kRight,         // one character right; at the end it types a blank
  kWordLeft,      // to the start of the word before the edit position
  kWordRight,     // to the start of the next word, or the end
  kHome,          // to the start of the text
  kEnd,           // to the end of the text
  kDeleteToEnd,   // deletes from the edit position to the end
  kErase,         // erases the whole text
  kToggleInsert,  // insert mode on or off
  kTab,           // blanks up to the next multiple of 8
  kNothing,       // ignored
  kBreakProgram,  // ends the program
  kBell,          // sounds the bell, nothing else
};

struct KeyEffect {
  EditAction action;
  bool endsInsert;  // the key switches insert mode off
};

KeyEffect EffectOf(platform::PcKey key);

// One ReadLine editing session: echo from the starting cell, the edit
// position, insert mode and the cells each character of the line occupies.
class LineEditor {
 public:
  explicit LineEditor(Console& console);
  // Edits until Enter and returns the typed line as it stands.
  std::string Edit();

 private:
  struct Cell {
    int row;
    int column;
  };

  void Apply(EditAction action, platform::PcKey key);
  bool Type(char c);  // false when the line is full and the bell rang
  void Render();
  void PlaceNext();
  Cell NextCell() const;
  Cell CellOf(std::size_t index) const;
  void MoveConsoleCursorTo(Cell cell);

  Console& console_;
  std::string text_;
  std::size_t position_ = 0;
  bool insert_ = false;
  Cell start_;
  std::vector<Cell> cells_;  // where each character placed so far stands
  std::size_t shownLength_ = 0;
};

}  // namespace kelvoran::console
