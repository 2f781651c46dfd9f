// The program's entry point: the emulated PC in the terminal it was started
// from, or, given arguments, the command line.
#include <unistd.h>

#include <cstdio>
#include <new>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <vector>

#include "cli/run_command_line.h"
#include "driver/program.h"
#include "platform/drive.h"
#include "platform/exit_status.h"
#include "platform/terminal/run_in_terminal.h"
#include "platform/terminal_graphics/graphics_presenter.h"

namespace {

// A C stream as a C++ one, each write passed straight on as std::cout and
// std::cerr pass theirs, without <iostream>: its set-up of the eight standard
// streams and their locale ran before main on every start, a twentieth of
// the time to the title screen, for a command line that needs two of them.
class StdioBuffer final : public std::streambuf {
 public:
  explicit StdioBuffer(std::FILE* file) : file_(file) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return std::fputc(traits_type::to_char_type(c), file_) == EOF ? traits_type::eof() : c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    return static_cast<std::streamsize>(
        std::fwrite(text, 1, static_cast<std::size_t>(count), file_));
  }
  int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

 private:
  std::FILE* file_;
};

int Run(int argc, char** argv) {
  if (argc > 1) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    StdioBuffer outBuffer(stdout), errBuffer(stderr);
    std::ostream out(&outBuffer), err(&errBuffer);
    err.setf(std::ios_base::unitbuf);
    if (const auto status = kelvoran::cli::RunCommandLine(
            arguments, out, err, kelvoran::platform::Drive::BesideExecutable(),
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
