#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/canvas.h"
#include "console/record_file.h"
#include "platform/machine.h"
#include "platform/program_error.h"

namespace kelvoran::console {

// The program's only way to the screen and the keyboard: the PC text console
// with its exact cursor, wrap and scroll rules, and the ways the program ends.
// Rows and columns are counted from 1.
class Console {
 public:
  explicit Console(platform::Machine& machine);

  void SetScreenMode(int mode);
  void ClearScreen();
  void SetColor(int foreground);
  void SetColor(int foreground, int background);
  void Locate(int row, int column);
  void PrintText(std::string_view text);
  void PrintLine(std::string_view text);
  void PrintNumber(float value);
  static std::string RepeatChar(int count, int code);
  std::string ReadLine(std::string_view prompt);
  std::string PollKey();
  void Beep();
  static std::string LeadingLetter(std::string_view text);
  [[noreturn]] void QuitProgram();
  [[noreturn]] void FailureReport(int errorNumber, std::string_view location);
  [[noreturn]] void FailureReport(const platform::ProgramError& error);

  Canvas& canvas() { return canvas_; }
  // Opens a file of drive C: ("C:\\KELVORAN\\5RESARY.DAT") for reading; a
  // missing file in an existing folder is created empty. Failures raise their
  // error numbers.
  RecordFile OpenRecordFile(std::string_view driveLetterPath) {
    return RecordFile(machine_.drive().OpenForRecords(driveLetterPath));
  }

  int mode() const { return mode_; }
  int rows() const { return rows_; }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }

 private:
  friend class LineEditor;

  std::uint8_t attribute() const;
  // Writes one item under the fit rule, character by character.
  void WriteItem(std::string_view text);
  void PutCharacter(std::uint8_t code);
  void WriteCell(int row, int column, std::uint8_t code);
  void EndOfLine();
  void ScrollWindow();

  // Plain terminal output for the failure report and the break.
  void TeletypeText(std::string_view text);
  void TeletypeNewline();
  void ClosingSequence();
  [[noreturn]] void EndProgram(int exitCode, std::string reportLine);
  [[noreturn]] void BreakProgram();

  void ShowCursor(bool visible);

  platform::Machine& machine_;
  platform::ScreenMemory& screen_;
  Canvas canvas_;
  int mode_ = 0;
  int rows_ = platform::ScreenMemory::kTextRows;
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
};

}  // namespace kelvoran::console
