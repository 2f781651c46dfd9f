#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>

namespace kelvoran::cli {

// Acts on the arguments behind the program's name: --help, --version or a
// design, whose results go to `out` and whose complaints go to `err`, each
// line of them starting with "kelvoran: ". The value files are read from the
// drive folder. `out` on a terminal gets no picture. Returns the exit
// status, or nothing when the arguments ask for the full-screen program.
std::optional<int> RunCommandLine(std::span<const std::string_view> arguments, std::ostream& out,
                                  std::ostream& err, const std::filesystem::path& driveRoot,
                                  bool outIsTerminal = false);

}  // namespace kelvoran::cli
