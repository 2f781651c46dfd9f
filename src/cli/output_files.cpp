#include "cli/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace kelvoran::cli {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void CannotWrite(const fs::path& path, int error) {
  throw std::runtime_error("cannot write '" + path.string() + "': " + std::strerror(error));
}

// False, with errno set, when the bytes could not all be written.
bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Where the bytes end up: through a symbolic link, the file it names, so
// that the link is kept.
fs::path PlaceOf(const fs::path& path) {
  std::error_code error;
  if (fs::is_symlink(path, error)) {
    fs::path target = fs::canonical(path, error);
    if (!error) return target;
  }
  return path;
}

// The permissions a new file gets: those of the file it replaces, or what
// the process's file mode mask leaves of read and write for everyone.
mode_t ModeFor(const std::optional<struct stat>& replaced) {
  if (replaced) return replaced->st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A file written beside its place under a name of its own, removed unless
// it is moved into place.
class StagedFile {
 public:
  StagedFile(const OutputFile& file, fs::path place, const std::optional<struct stat>& replaced)
      : path_(file.path), place_(std::move(place)) {
    const fs::path folder = place_.has_parent_path() ? place_.parent_path() : fs::path(".");
    std::string name = (folder / ".kelvoran-XXXXXX").string();
    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0) CannotWrite(path_, errno);
    const bool written =
        ::fchmod(descriptor, ModeFor(replaced)) == 0 && WriteAll(descriptor, file.bytes);
    const int writeError = errno;
    if (::close(descriptor) != 0 || !written) {
      const int error = written ? errno : writeError;
      ::unlink(name.c_str());
      CannotWrite(path_, error);
    }
    staged_ = std::move(name);
  }
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  StagedFile(StagedFile&& other) noexcept
      : path_(std::move(other.path_)),
        place_(std::move(other.place_)),
        staged_(std::exchange(other.staged_, {})) {}
  StagedFile& operator=(StagedFile&&) = delete;
  ~StagedFile() {
    if (!staged_.empty()) ::unlink(staged_.c_str());
  }

  void MoveIntoPlace() {
    if (::rename(staged_.c_str(), place_.c_str()) != 0) CannotWrite(path_, errno);
    staged_.clear();
  }

 private:
  fs::path path_;  // as the user named it
  fs::path place_;
  std::string staged_;
};

void WriteInPlace(const OutputFile& file) {
  const int descriptor = ::open(file.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (descriptor < 0) CannotWrite(file.path, errno);
  const bool written = WriteAll(descriptor, file.bytes);
  const int writeError = errno;
  if (::close(descriptor) != 0 || !written) CannotWrite(file.path, written ? errno : writeError);
}

}  // namespace

void WriteFiles(std::span<const OutputFile> files) {
  std::vector<StagedFile> staged;
  staged.reserve(files.size());
  std::vector<const OutputFile*> inPlace;
  for (const OutputFile& file : files) {
    fs::path place = PlaceOf(file.path);
    struct stat status {};
    std::optional<struct stat> replaced;
    if (::stat(place.c_str(), &status) == 0) replaced = status;
    if (replaced && S_ISDIR(replaced->st_mode)) CannotWrite(file.path, EISDIR);
    if (replaced && !S_ISREG(replaced->st_mode)) {
      inPlace.push_back(&file);
    } else {
      staged.emplace_back(file, std::move(place), replaced);
    }
  }
  for (const OutputFile* file : inPlace) WriteInPlace(*file);
  for (StagedFile& file : staged) file.MoveIntoPlace();
}

void WriteFileBytes(const fs::path& path, const std::string& bytes) {
  const OutputFile file{path, bytes};
  WriteFiles(std::span(&file, 1));
}

}  // namespace kelvoran::cli
