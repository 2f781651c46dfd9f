/*
 * Maps drive-letter paths onto a host folder and reads plain files there at given offsets.
 * OpenForRecords takes the host path from HostPath, opens the file or creates it empty, and has
 * the descriptor checked before a DriveFile is returned. Files are opened for reading only, and
 * failures are raised as error numbers instead of being returned.
 */
#include "platform/drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <string>

#include "platform/ascii.h"
#include "platform/drive_errors.h"
#include "platform/program_error.h"

namespace kelvoran::platform {

namespace {

// Never blocks on a FIFO or on a lock held elsewhere: such a file is refused
// instead of hanging the program.
constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// A second program may create the same missing file between our two opens.
constexpr int kOpenAttempts = 3;

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// The cast keeps bytes above 127 from counting as negative, and so as control codes, where char is
// signed.
bool IsAllowedInName(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code < 32) return false;
  switch (c) {
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return false;
    default:
      return true;
  }
}

// A descriptor that names a plain file, or the error it raises otherwise.
DriveFile PlainFile(int descriptor) {
  DriveFile file(descriptor);
  // The check asks the open descriptor, not the path, so it judges the very file that will be
  // read.
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) RaiseError(ReadFailureNumber(errno));
  if (!S_ISREG(status.st_mode)) RaiseError(ErrorNumber::kPathFileAccessError);
  return file;
}

}  // namespace

DriveFile& DriveFile::operator=(DriveFile&& other) noexcept {
  // Without this test, assigning a file to itself would close its descriptor. The source is set to
  // -1 so that only one object owns it.
  if (this != &other) {
    Close();
    descriptor_ = other.descriptor_;
    other.descriptor_ = -1;
  }
  return *this;
}

void DriveFile::Close() noexcept {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

// Reads until `out` is full or the file ends, so a short count means the end was reached. pread
// leaves the file position alone, so calls do not affect each other.
std::size_t DriveFile::ReadAt(std::uint64_t offset, std::span<std::byte> out) const {
  constexpr auto kLastOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  std::size_t total = 0;
  while (total < out.size()) {
    // Written as a subtraction because offset + total could overflow.
    if (offset > kLastOffset - total) break;  // beyond any file the host can hold
    const ssize_t got = ::pread(descriptor_, out.data() + total, out.size() - total,
                                static_cast<off_t>(offset + total));
    if (got < 0) {
      if (errno == EINTR) continue;
      RaiseError(ReadFailureNumber(errno));
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

std::uint64_t DriveFile::Size() const {
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) RaiseError(ReadFailureNumber(errno));
  return static_cast<std::uint64_t>(status.st_size);
}

std::filesystem::path Drive::BesideExecutable() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  // The empty path returned here, used as a root, makes HostPath raise kPathNotFound.
  if (error) return {};
  return (executable.parent_path() / KELVORAN_DRIVE_FROM_BIN).lexically_normal();
}

std::filesystem::path Drive::HostPath(std::string_view driveLetterPath) const {
  if (driveLetterPath.size() < 2 || driveLetterPath[1] != ':')
    RaiseError(ErrorNumber::kBadFileName);
  const char letter = driveLetterPath[0];
  if (!ascii::IsLetter(letter)) RaiseError(ErrorNumber::kBadFileName);
  // Another letter is a well-formed name for a drive that does not exist, hence a different error
  // from the one above.
  if (letter != 'C' && letter != 'c') RaiseError(ErrorNumber::kPathNotFound);
  if (root_.empty()) RaiseError(ErrorNumber::kPathNotFound);

  std::filesystem::path host = root_;
  std::string_view rest = driveLetterPath.substr(2);
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::string_view component = rest.substr(0, end);
    // Drops the component with its separator. For C:\DATA\\A.DAT the components are empty, DATA,
    // empty and A.DAT; the empty ones are skipped, leaving root_/DATA/A.DAT.
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    if (component.empty() || component == ".") continue;
    // Appending ".." would let the path climb above root_.
    if (component == "..") RaiseError(ErrorNumber::kBadFileName);
    for (char c : component) {
      if (!IsAllowedInName(c)) RaiseError(ErrorNumber::kBadFileName);
    }
    host /= std::string(component);
  }
  return host;
}

DriveFile Drive::OpenForRecords(std::string_view driveLetterPath) const {
  const std::filesystem::path host = HostPath(driveLetterPath);
  int lastError = 0;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    int descriptor = ::open(host.c_str(), kOpenFlags);
    if (descriptor >= 0) return PlainFile(descriptor);
    if (errno == EINTR) continue;
    if (errno != ENOENT) RaiseError(OpenFailureNumber(errno));

    // A missing file in an existing folder is created empty; in a missing
    // folder the creation fails with ENOENT as well.
    descriptor = ::open(host.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0666);
    if (descriptor >= 0) return PlainFile(descriptor);
    lastError = errno;
    // EEXIST means the file has appeared since the open above, so the next round can open it; any
    // error but this and an interruption is raised at once.
    if (lastError != EEXIST && lastError != EINTR) RaiseError(CreateFailureNumber(lastError));
  }
  RaiseError(CreateFailureNumber(lastError));
}

}  // namespace kelvoran::platform
