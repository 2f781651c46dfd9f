#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "support/pty_terminal.h"

namespace kelvoran::testing {

// Rows of the program's two screens: text mode and graphics mode.
inline constexpr int kTextRows = 25;
inline constexpr int kGraphicsRows = 30;
inline constexpr int kScreenColumns = 80;

// The program's screen of `rows` x 80 cells as it stands centred in the
// terminal, read in the program's own rows and columns (from 1). It follows
// the terminal's size as the terminal is resized.
class ScreenView {
 public:
  ScreenView(const PtyTerminal& terminal, int rows) : terminal_(terminal), rows_(rows) {}

  int rows() const { return rows_; }
  // Terminal rows above the screen and terminal columns left of it.
  int top() const { return (terminal_.screen().rows() - rows_) / 2; }
  int left() const { return (terminal_.screen().columns() - kScreenColumns) / 2; }

  std::string Text(int row, int column, int count) const {
    return terminal_.screen().Text(top() + row, left() + column, count);
  }
  std::string Row(int row) const { return Text(row, 1, kScreenColumns); }
  // One legend letter per cell, as VirtualTerminal::ColourRow gives them.
  std::string Colours(int row, const std::map<std::uint8_t, char>& legend) const {
    return terminal_.ColourRow(top() + row, legend)
        .substr(static_cast<std::size_t>(left()), kScreenColumns);
  }
  bool RowsContain(std::string_view text) const;
  // Whether the cells from (row, column) on show the UTF-8 text.
  bool Shows(int row, int column, std::string_view text) const {
    return Text(row, column, CellCount(text)) == text;
  }
  // The cursor in the screen's rows and columns.
  std::pair<int, int> Cursor() const {
    const auto [row, column] = terminal_.Cursor();
    return {row - top(), column - left()};
  }
  // Where typing goes (VirtualTerminal::EditCursor) in the screen's rows and
  // columns.
  std::optional<std::pair<int, int>> EditCursor() const {
    const auto cursor = terminal_.EditCursor();
    if (!cursor) return std::nullopt;
    return std::make_pair(cursor->first - top(), cursor->second - left());
  }
  // Every cell's character and the exact colours it shows (a blank only its
  // background), to compare one drawing of the screen with another.
  std::string Picture() const;
  // Whether every terminal cell around the screen is blank.
  bool SurroundingsBlank() const;
  // The number of characters of a UTF-8 text.
  static int CellCount(std::string_view text);

 private:
  const PtyTerminal& terminal_;
  int rows_;
};

// The title screen's prompt, on its last row.
inline constexpr std::string_view kTitlePrompt = "Press <ENTER> to continue.";

// Whether the title screen is drawn whole: its prompt, and the cursor that
// the frame places after it last. A screen is handed over in pieces, so the
// prompt alone may stand while the rest of its frame is on its way.
bool TitleShown(const PtyTerminal& terminal);

// A question of the entry dialog: its prompt line and the cell where the
// cursor waits for the answer.
struct Question {
  std::string_view prompt;
  int row;
  int column;
};

inline constexpr Question kDesignTypeQuestion{" NPN design or PNP design.", 8, 47};
inline constexpr Question kSupplyQuestion{" Supply voltage (in volts)=", 11, 48};
inline constexpr Question kPulseQuestion{" Pulse duration (in seconds)=", 13, 50};
inline constexpr Question kToleranceQuestion{" Resistor tolerance (1, 5, or 10)=", 15, 55};

// The question of the results panel, on the graphics screen.
inline constexpr std::string_view kAnotherDesignQuestion = "Do you wish to do another Y/N ";

// Whether the dialog is asking the question now: its prompt line in place
// and the cursor shown at the start of its field.
bool Asking(const ScreenView& text, const Question& question);

// Waits until the dialog asks the question, then types the keys. False when
// the question did not come in time.
bool AnswerQuestion(PtyTerminal& terminal, const ScreenView& text, const Question& question,
                    std::string_view keys,
                    std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Waits for the title screen, presses Enter, and answers the four questions
// of the dialog with the design type, supply, pulse and tolerance given (each
// typed, then Enter). False, with what went wrong in `failure`, when a screen
// did not come in time.
struct DesignAnswers {
  std::string_view designType, supply, pulse, tolerance;
};
bool EnterDesign(PtyTerminal& terminal, const DesignAnswers& answers, std::string& failure);

// Whether the results panel waits for its Y/N answer.
bool ResultsShown(const ScreenView& graphics);

}  // namespace kelvoran::testing
