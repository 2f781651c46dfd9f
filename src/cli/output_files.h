#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace kelvoran::cli {

// A file the program makes, with all of its bytes.
struct OutputFile {
  std::filesystem::path path;
  std::string bytes;
};

// Two outputs that are one file, or an output that is standard output.
class OutputClash : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws OutputClash "cannot write 'PATH': the same file as 'EARLIER'" (or
// "as standard output") where two of the paths, or one of them and the
// process's standard output, name one file: by device and inode, and for a
// file not made yet (a link to nothing among them) by its folder and name.
// A character device (/dev/null, a terminal) may take any number of them.
void RefuseClashes(std::span<const std::filesystem::path> paths);

// Writes files all or none, as the shell's `>` would write them. Made ready
// when constructed: each file that a rename can replace is written whole to a
// new file beside its place; each that must be written in place (another
// user's, one with a second name, one in a folder that cannot be changed)
// first takes the space its bytes need, growing at its end only, so that a
// full disk or a size limit refuses it while it is whole; pipes and devices
// are written where they stand. Commit then moves the new files into place
// and writes the grown ones, last. Where anything fails before Commit (or
// Commit is never called), every file is left as it was. A file there before
// keeps its permissions, and a symbolic link stays one. A signal that ends
// the process meanwhile takes back what it can first. Throws
// std::runtime_error "cannot write 'PATH': REASON".
class FileWrites {
 public:
  explicit FileWrites(std::span<const OutputFile> files);
  ~FileWrites();
  FileWrites(const FileWrites&) = delete;
  FileWrites& operator=(const FileWrites&) = delete;

  void Commit();

 private:
  struct Writes;
  std::unique_ptr<Writes> writes_;
};

// Makes the files ready and commits them at once.
void WriteFiles(std::span<const OutputFile> files);

// Writes one file, as WriteFiles does.
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace kelvoran::cli
