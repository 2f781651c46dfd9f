#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/canvas.h"
#include "console/record_file.h"
#include "platform/machine.h"
#include "platform/program_error.h"

namespace kelvoran::console {

// The screen modes SetScreenMode knows: the 80 x 25 text screen and the
// 640 x 480 16-colour graphics screen with its 80 x 30 text grid.
inline constexpr int kTextScreen = 0;
inline constexpr int kGraphicsScreen = 12;

// The palette's colour numbers. On the text screen a foreground of 16-31 is the
// colour 16 below it blinking, and a background of 8-15 shows as the colour 8
// below it.
namespace colour {
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kBrown = 6;
inline constexpr int kLightGrey = 7;
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightRed = 12;
inline constexpr int kLightMagenta = 13;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;
inline constexpr int kBlink = 16;  // added to a text-screen foreground
}  // namespace colour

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
  // A file on a slow disk keeps the program waiting: the screen is shown as
  // it stands first ("COMPUTING VALUES", the cursor hidden), not when the
  // next key is awaited.
  RecordFile OpenRecordFile(std::string_view driveLetterPath) {
    machine_.Present();
    return RecordFile(machine_.drive().OpenForRecords(driveLetterPath));
  }

  // What the line editor needs of the console: the text cursor, which may
  // stand one past a full row (column 81); the echo of a character into a
  // cell in the current colours; the end-of-line rule, which may scroll the
  // window; the visible edit cursor; the keys; and the break.
  void PlaceTextCursor(int row, int column);
  void EchoCharacter(int row, int column, std::uint8_t code) { WriteCell(row, column, code); }
  void EndLine() { EndOfLine(); }
  void ShowEditCursor(int row, int column, platform::CursorShape shape);
  void HideEditCursor() { ShowCursor(false); }
  platform::PcKey WaitKey() { return machine_.WaitKey(); }
  [[noreturn]] void BreakProgram();

  int mode() const { return mode_; }
  int rows() const { return rows_; }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }

 private:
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

  void ShowCursor(bool visible);

  platform::Machine& machine_;
  platform::ScreenMemory& screen_;
  Canvas canvas_;
  int mode_ = kTextScreen;
  int rows_ = platform::ScreenMemory::kTextRows;
  int row_ = 1;
  int column_ = 1;
  int foreground_ = colour::kLightGrey;
  int background_ = colour::kBlack;
};

}  // namespace kelvoran::console
