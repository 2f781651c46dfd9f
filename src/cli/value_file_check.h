#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvoran::cli {

// Why the value file a design needs cannot be used, before the design reads
// it: the drive's folder or the file is missing (a copy of the program
// without its share/ folder), unreadable or empty. The lines name the file,
// its folder and what to do; nothing when the file is there to be read.
// Unlike the full-screen program, nothing is created.
std::optional<std::string> ValueFileProblem(const std::filesystem::path& driveRoot,
                                            std::string_view driveLetterPath);

// What to do about a value file that the design found damaged (the failure
// report's message `reportLine` is one a value file's contents give), or
// nothing for any other report.
std::optional<std::string> DamagedValueFileNote(const std::filesystem::path& driveRoot,
                                                std::string_view driveLetterPath,
                                                std::string_view reportLine);

}  // namespace kelvoran::cli
