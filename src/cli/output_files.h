#pragma once

#include <filesystem>
#include <span>
#include <string>

namespace kelvoran::cli {

// A file the program makes, with all of its bytes.
struct OutputFile {
  std::filesystem::path path;
  std::string bytes;
};

// Writes the files all or none. Each is first written whole to a new file
// beside its place and moved there only once every one of them is written,
// so a failure leaves no file cut short and no earlier file replaced; a file
// there before keeps its permissions, and a symbolic link stays one. What is
// no plain file (a device such as /dev/null, a pipe) is written where it
// stands. Throws std::runtime_error "cannot write 'PATH': REASON".
void WriteFiles(std::span<const OutputFile> files);

// Writes one file, as WriteFiles does.
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace kelvoran::cli
