#include "platform/terminal/run_in_terminal.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "platform/exit_status.h"
#include "platform/terminal/graphics_choice.h"
#include "platform/terminal/terminal_machine.h"
#include "platform/terminal/terminfo_entry.h"
#include "platform/utf8.h"

namespace kelvoran::platform::terminal {

int RunInTerminal(const std::function<ProgramEnd(Machine&)>& program,
                  const GraphicsPresenterMaker& makeGraphicsPresenter) {
  if (!TerminalSession::Available()) {
    std::fputs("kelvoran: standard input and output must be a terminal\n", stderr);
    return ExitCode(ExitStatus::kWrongUse);
  }
  const char* term = std::getenv("TERM");
  if (const auto why = UnsuitableTerminal(term ? term : "", TerminfoFolders())) {
    std::fprintf(stderr, "kelvoran: %s\n", why->c_str());
    return ExitCode(ExitStatus::kWrongUse);
  }
  const char* graphics = std::getenv(kGraphicsVariable);
  const std::string_view graphicsValue = graphics ? graphics : "";
  const auto choice = ParseGraphicsChoice(graphicsValue);
  if (!choice) {
    std::fprintf(stderr, "kelvoran: %s=%s is not one of %s\n", kGraphicsVariable,
                 std::string(graphicsValue).c_str(), std::string(kGraphicsChoices).c_str());
    return ExitCode(ExitStatus::kWrongUse);
  }
  ProgramEnd end;
  std::string note;
  try {
    TerminalMachine machine(makeGraphicsPresenter, *choice);
    end = program(machine);
    note = machine.UnconfirmedChoiceNote();
  } catch (const std::bad_alloc&) {
    throw;  // the terminal is back; the top says so
  } catch (const std::exception& failure) {
    // Only reached for a fault of the frontend itself; the terminal is back.
    std::fprintf(stderr, "kelvoran: %s\n", failure.what());
    return ExitCode(ExitStatus::kFailed);
  }
  if (!note.empty()) std::fprintf(stderr, "kelvoran: %s\n", note.c_str());
  // The report's line stays readable in the shell after the screen is gone.
  if (!end.reportLine.empty()) {
    std::fprintf(stderr, "%s\n", Cp437ToUtf8(end.reportLine).c_str());
  }
  return end.exitCode;
}

}  // namespace kelvoran::platform::terminal
