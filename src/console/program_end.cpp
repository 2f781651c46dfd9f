// The three ways the program ends: quit, failure report and break.
#include <chrono>
#include <string>

#include "console/console.h"
#include "console/error_messages.h"
#include "console/failure_location.h"
#include "platform/exit_status.h"

namespace kelvoran::console {

namespace {

constexpr std::chrono::milliseconds kReportPause{400};
constexpr std::string_view kModuleName = "KELVORAN";

}  // namespace

void Console::QuitProgram() {
  EndProgram(ExitCode(platform::ExitStatus::kDone), {});
}

void Console::FailureReport(const platform::ProgramError& error) {
  FailureReport(error.number(), FailureLocation(error.where()));
}

void Console::FailureReport(int errorNumber, std::string_view location) {
  std::string line(ErrorMessage(errorNumber));
  line += " in module ";
  line += kModuleName;
  line += " at address ";
  line += location;
  TeletypeNewline();
  TeletypeText(line);
  TeletypeNewline();
  ClosingSequence();
  EndProgram(ExitCode(platform::ExitStatus::kFailureReport), std::move(line));
}

// The keys waiting at the break are thrown away with the rest by the closing
// sequence.
void Console::BreakProgram() {
  TeletypeText("*Break*");
  ClosingSequence();
  EndProgram(ExitCode(platform::ExitStatus::kDone), {});
}

void Console::ClosingSequence() {
  ShowCursor(false);
  TeletypeNewline();
  TeletypeText("Hit any key to return to system");
  machine_.Pause(kReportPause);
  machine_.DiscardKeys();
  machine_.WaitKey();
  TeletypeNewline();
}

void Console::EndProgram(int exitCode, std::string reportLine) {
  SetScreenMode(kTextScreen);
  ShowCursor(true);
  machine_.Present();
  throw platform::ProgramEnd{exitCode, std::move(reportLine)};
}

// Plain terminal output: each character keeps the colours of the cell it lands
// on, a full row goes on at the next row, and a line break on the last row
// scrolls the whole screen.
void Console::TeletypeText(std::string_view text) {
  for (char c : text) {
    if (column_ > platform::ScreenMemory::kColumns) TeletypeNewline();
    const auto code = static_cast<std::uint8_t>(c);
    if (mode_ == kGraphicsScreen) {
      screen_.WriteGlyphCell(row_ - 1, column_ - 1, code, static_cast<std::uint8_t>(foreground_));
    } else {
      screen_.textCell(row_ - 1, column_ - 1).code = code;
    }
    ++column_;
  }
}

void Console::TeletypeNewline() {
  column_ = 1;
  if (row_ < rows_) {
    ++row_;
    return;
  }
  const std::uint8_t fill = mode_ == kGraphicsScreen ? 0 : screen_.textCell(rows_ - 1, 0).attribute;
  screen_.ScrollUp(0, rows_ - 1, fill);
}

}  // namespace kelvoran::console
