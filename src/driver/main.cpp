// The program's entry point: the emulated PC in the terminal it was started from.
#include <cstdio>
#include <exception>

#include "driver/program.h"
#include "platform/terminal/terminal_machine.h"
#include "platform/terminal/utf8.h"

int main() {
  namespace terminal = kelvoran::platform::terminal;
  if (!terminal::TerminalSession::Available()) {
    std::fputs("kelvoran: standard input and output must be a terminal\n", stderr);
    return 2;
  }
  kelvoran::platform::ProgramEnd end;
  try {
    terminal::TerminalMachine machine;
    end = kelvoran::RunProgram(machine);
  } catch (const std::exception& failure) {
    // Only reached for a fault of the frontend itself; the terminal is back.
    std::fprintf(stderr, "kelvoran: %s\n", failure.what());
    return 1;
  }
  // The report's line stays readable in the shell after the screen is gone.
  if (!end.reportLine.empty()) {
    std::fprintf(stderr, "%s\n", terminal::Cp437ToUtf8(end.reportLine).c_str());
  }
  return end.exitCode;
}
