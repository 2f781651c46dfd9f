// The program's entry point: the emulated PC in the terminal it was started
// from, or, given arguments, the command line.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <new>
#include <string_view>
#include <vector>

#include "cli/run_command_line.h"
#include "driver/program.h"
#include "platform/drive.h"
#include "platform/exit_status.h"
#include "platform/terminal/run_in_terminal.h"
#include "platform/terminal_graphics/graphics_presenter.h"

namespace {

int Run(int argc, char** argv) {
  if (argc > 1) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (const auto status = kelvoran::cli::RunCommandLine(
            arguments, std::cout, std::cerr, kelvoran::platform::Drive::BesideExecutable(),
            ::isatty(STDOUT_FILENO) == 1)) {
      return *status;
    }
  }
  return kelvoran::platform::terminal::RunInTerminal(
      kelvoran::RunProgram, kelvoran::platform::terminal_graphics::MakeGraphicsPresenters);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Standard error is unbuffered: the message needs no memory.
    // Out of memory, in either form of the program; its files are written all
    // or none and its terminal is given back on the way here.
    std::fputs("kelvoran: out of memory\n", stderr);
    return ExitCode(kelvoran::platform::ExitStatus::kOutOfMemory);
  }
}
