#include "cli/output_files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/file_descriptor.h"
#include "platform/signal_cleanup.h"

namespace kelvoran::cli {

namespace {

namespace fs = std::filesystem;
using platform::FileDescriptor;
using platform::SignalCleanup;
using platform::WriteAll;
using namespace std::chrono_literals;

// How long a pipe may go without a reader before the write is refused.
constexpr auto kReaderWait = 1s;

[[noreturn]] void CannotWrite(const fs::path& path, std::string_view reason) {
  throw std::runtime_error("cannot write '" + path.string() + "': " + std::string(reason));
}

[[noreturn]] void CannotWrite(const fs::path& path, int error) {
  CannotWrite(path, std::strerror(error));
}

// False, with errno set, when the bytes could not all be written at the
// offset.
bool WriteAllAt(int descriptor, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(descriptor, bytes.data(), bytes.size(), offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return true;
}

// Opens what stands at the path for writing as the shell's `>` would, with
// the kernel's rules for links (fs.protected_symlinks among them),
// permissions, folders and devices, but creating and cutting short nothing.
// A pipe is waited for a reader a moment. -1, errno set, where it fails;
// ENOENT where nothing stands there, or a link to nothing.
int OpenAsItIs(const fs::path& path) {
  constexpr int kFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  const auto deadline = std::chrono::steady_clock::now() + kReaderWait;
  for (;;) {
    const int fd = ::open(path.c_str(), kFlags);
    if (fd >= 0) {
      // Opened again as the shell opens it, now that nothing is made by it:
      // the kernel's rules for an existing file in a sticky folder
      // (fs.protected_regular, fs.protected_fifos) are for this form only.
      const int asTheShell = ::open(path.c_str(), kFlags | O_CREAT, 0666);
      const int error = errno;
      ::close(fd);
      errno = error;
      return asTheShell;
    }
    if (errno != ENXIO) return -1;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISFIFO(status.st_mode) ||
        std::chrono::steady_clock::now() >= deadline) {
      errno = ENXIO;
      return -1;
    }
    std::this_thread::sleep_for(10ms);
  }
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the file is one of the process's standard streams, which hold it
// open and would go on writing to the file a rename replaced.
bool IsStandardStream(const struct stat& file) {
  for (int stream : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat status {};
    if (::fstat(stream, &status) == 0 && SameFile(status, file)) return true;
  }
  return false;
}

// Whether a new file renamed over this one leaves the same result as writing
// it in place: the only name of a file of this user, without extended
// attributes (an access list, a security label) a new file would not have,
// in a folder the user may change, found again at its real path.
bool Replaceable(int fd, const struct stat& file, const fs::path& place) {
  struct stat found {};
  const ssize_t attributes = ::flistxattr(fd, nullptr, 0);
  return file.st_nlink == 1 && file.st_uid == ::geteuid() && !IsStandardStream(file) &&
         (attributes == 0 || (attributes < 0 && errno == ENOTSUP)) &&
         ::lstat(place.c_str(), &found) == 0 && SameFile(found, file) &&
         ::faccessat(AT_FDCWD, place.parent_path().c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The permissions a new file gets: what the process's file mode mask leaves
// of read and write for everyone, as the shell's `>` gives it.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A file the program made, removed again (also by a signal that ends the
// process) unless Keep is called; one made empty is removed only while it
// still is.
class MadeFile {
 public:
  MadeFile(SignalCleanup& cleanup, bool onlyWhileEmpty)
      : cleanup_(cleanup), onlyWhileEmpty_(onlyWhileEmpty) {}
  MadeFile(const MadeFile&) = delete;
  MadeFile& operator=(const MadeFile&) = delete;
  ~MadeFile() { Remove(); }

  // Called with signals blocked, right after the file was made.
  void Set(std::string path) {
    path_ = std::move(path);
    cleanup_.Add(path_);
  }
  const std::string& path() const { return path_; }
  void Keep() {
    if (!path_.empty()) cleanup_.Remove(std::exchange(path_, {}));
  }
  void Remove() {
    if (path_.empty()) return;
    struct stat status {};
    if (!onlyWhileEmpty_ || (::lstat(path_.c_str(), &status) == 0 && status.st_size == 0)) {
      ::unlink(path_.c_str());
    }
    Keep();
  }

 private:
  SignalCleanup& cleanup_;
  bool onlyWhileEmpty_;
  std::string path_;
};

// One file to write, from the moment it is found until its bytes are in
// place. Nothing visible changes until it is written, except an empty file a
// link to nothing names, made as the shell makes it and removed again on
// failure, and a file written in place, which grows at its end while it is
// made ready and is cut back should it go no further.
class Destination {
 public:
  enum class Kind : std::uint8_t {
    kReplaced,  // written beside its place, then renamed over it
    kInPlace,   // a plain file written where it stands
    kStream,    // a pipe or a device, written as it stands
  };

  Destination(const OutputFile& file, SignalCleanup& cleanup)
      : file_(file), cleanup_(cleanup), staged_(cleanup, false), created_(cleanup, true) {
    FileDescriptor fd(OpenAsItIs(file.path));
    struct stat entry {};
    if (fd.get() < 0 && errno == ENOENT) {
      if (::lstat(file.path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) {
        place_ = file.path;
        Stage(std::nullopt);
        return;
      }
      fd = FileDescriptor(CreateThroughLink());
    }
    if (fd.get() < 0) {
      if (errno == ENXIO) CannotWrite(file.path, "no program is reading the pipe");
      CannotWrite(file.path, errno);
    }
    if (::fstat(fd.get(), &status_) != 0) CannotWrite(file.path, errno);
    if (S_ISREG(status_.st_mode)) {
      char* real = ::realpath(file.path.c_str(), nullptr);
      if (real != nullptr) place_ = real;
      std::free(real);
      if (!place_.empty() && Replaceable(fd.get(), status_, place_) && Stage(status_)) return;
      existing_ = status_;
      kind_ = Kind::kInPlace;
    } else {
      // A pipe or a device: written as it stands, waiting for it as the shell would.
      ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
      kind_ = Kind::kStream;
    }
    inPlace_ = std::move(fd);
  }
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;
  Destination(Destination&&) = delete;
  Destination& operator=(Destination&&) = delete;
  ~Destination() { Unreserve(); }

  // The file's identity where one stood before; none for a new file.
  const std::optional<struct stat>& existing() const { return existing_; }
  const fs::path& path() const { return file_.path; }
  Kind kind() const { return kind_; }

  // A file written in place takes the space its new bytes need before any
  // of its old ones change: the bytes past its end are written first (where
  // a size limit or a full disk refuses them, it is cut back to its length),
  // and the holes of a sparse file are filled. Only overwriting what it
  // already holds is left, which needs no more space.
  void Reserve() {
    if (kind_ != Kind::kInPlace) return;
    const int fd = inPlace_.get();
    const off_t oldSize = status_.st_size;
    const auto newSize = static_cast<off_t>(file_.bytes.size());
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(newSize) > limit.rlim_cur) {
      CannotWrite(file_.path, EFBIG);
    }
    if (newSize > oldSize) {
      cleanup_.AddTruncation(fd, oldSize);
      grown_ = true;
      const std::string_view tail = std::string_view(file_.bytes).substr(oldSize);
      if (!WriteAllAt(fd, tail, oldSize)) {
        const int error = errno;
        Unreserve();
        CannotWrite(file_.path, error);
      }
    }
    const off_t kept = std::min(oldSize, newSize);
    if (kept > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, kept) != 0) {
      int error = errno;
      // A file system that cannot reserve (ext2) gets the blocks of its
      // holes written with the zeros they read as.
      if (error == EOPNOTSUPP || error == ENOSYS) error = FillHoles(kept);
      if (error != 0) {
        Unreserve();
        CannotWrite(file_.path, error);
      }
    }
  }

  // A pipe or a device gets its bytes; they cannot be taken back.
  void WriteStream() {
    if (kind_ != Kind::kStream) return;
    const bool written = WriteAll(inPlace_.get(), file_.bytes);
    const int error = errno;
    if (!inPlace_.Close() || !written) CannotWrite(file_.path, written ? errno : error);
    created_.Keep();
  }

  void Rename() {
    if (kind_ != Kind::kReplaced) return;
    cleanup_.Block();
    const bool moved = ::rename(staged_.path().c_str(), place_.c_str()) == 0;
    const int error = errno;
    if (moved) {
      staged_.Keep();
      created_.Keep();
    }
    cleanup_.Unblock();
    if (!moved) CannotWrite(file_.path, error);
  }

  // Last: the bytes a file written in place already had room for.
  void WriteInPlace() {
    if (kind_ != Kind::kInPlace) return;
    const int fd = inPlace_.get();
    const std::string_view bytes = file_.bytes;
    const auto kept =
        static_cast<std::size_t>(std::min(status_.st_size, static_cast<off_t>(bytes.size())));
    const bool written = WriteAllAt(fd, bytes.substr(0, kept), 0) &&
                         ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
    const int writeError = errno;
    Forget();
    if (!inPlace_.Close() || !written) CannotWrite(file_.path, written ? errno : writeError);
    created_.Keep();
  }

 private:
  // The shell's `>` through a link to nothing makes the file it names, with
  // the kernel's rules for following the link; the new file is then replaced
  // whole. -1, errno set, where the file cannot be made.
  int CreateThroughLink() {
    cleanup_.Block();
    const int fd = ::open(file_.path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
    const int error = errno;
    char* real = fd >= 0 ? ::realpath(file_.path.c_str(), nullptr) : nullptr;
    if (real != nullptr) created_.Set(real);
    std::free(real);
    cleanup_.Unblock();
    errno = error;
    return fd;
  }

  // Writes the bytes to a new file beside the place; false where the file
  // would not get the group of the one it replaces.
  bool Stage(const std::optional<struct stat>& replaced) {
    existing_ = replaced;
    const fs::path folder = place_.has_parent_path() ? place_.parent_path() : fs::path(".");
    std::string name = (folder / ".kelvoran-XXXXXX").string();
    cleanup_.Block();
    const int made = ::mkstemp(name.data());
    const int makeError = errno;
    if (made >= 0) staged_.Set(name);
    cleanup_.Unblock();
    if (made < 0) CannotWrite(file_.path, makeError);
    FileDescriptor fd(made);
    if (replaced && ::fchown(fd.get(), static_cast<uid_t>(-1), replaced->st_gid) != 0) {
      staged_.Remove();
      return false;
    }
    const bool written =
        ::fchmod(fd.get(), replaced ? replaced->st_mode & 07777 : NewFileMode()) == 0 &&
        WriteAll(fd.get(), file_.bytes);
    const int writeError = errno;
    if (!fd.Close() || !written) CannotWrite(file_.path, written ? errno : writeError);
    kind_ = Kind::kReplaced;
    return true;
  }

  // Writes what reads as zeros in the first `length` bytes (holes, and
  // blocks of zeros) with its zeros again, so that its blocks are taken now
  // and no byte of the file changes meanwhile; a file that cannot be read
  // must have free space for all of them. 0, or why not.
  int FillHoles(off_t length) {
    const int fd = inPlace_.get();
    const FileDescriptor reader(::open(file_.path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (reader.get() < 0 || ::fstat(reader.get(), &opened) != 0 || !SameFile(opened, status_)) {
      struct statvfs space {};
      if (::fstatvfs(fd, &space) != 0) return errno;
      const std::uintmax_t free =
          static_cast<std::uintmax_t>(::geteuid() == 0 ? space.f_bfree : space.f_bavail) *
          space.f_frsize;
      return static_cast<std::uintmax_t>(length) > free ? ENOSPC : 0;
    }
    // No file system allocates less than this; runs of zeros are written
    // whole.
    constexpr off_t kSector = 512;
    std::string bytes(std::size_t{1} << 16, '\0');
    bool filled = false;
    for (off_t at = 0; at < length;) {
      const ssize_t got = ::pread(
          reader.get(), bytes.data(),
          static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(bytes.size()), length - at)),
          at);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return got < 0 ? errno : EIO;
      const std::string_view read(bytes.data(), static_cast<std::size_t>(got));
      // The zeros from `run` to a sector that holds more are written again.
      std::size_t run = 0;
      const auto rewrite = [&](std::size_t end) {
        if (end == run) return true;
        filled = true;
        return WriteAllAt(fd, read.substr(run, end - run), at + static_cast<off_t>(run));
      };
      for (std::size_t from = 0; from < read.size();) {
        const off_t sectorEnd = (at + static_cast<off_t>(from)) / kSector * kSector + kSector;
        const std::size_t end = std::min(read.size(), static_cast<std::size_t>(sectorEnd - at));
        if (read.substr(from, end - from).find_first_not_of('\0') != std::string_view::npos) {
          if (!rewrite(from)) return errno;
          run = end;
        }
        from = end;
      }
      if (!rewrite(read.size())) return errno;
      at += got;
    }
    // A file system that takes the blocks only as the bytes reach the disk
    // (NFS) tells of a full disk here.
    if (filled && ::fdatasync(fd) != 0) return errno;
    return 0;
  }

  // A file grown for its new bytes goes back to its length.
  void Unreserve() {
    if (!grown_) return;
    ::ftruncate(inPlace_.get(), status_.st_size);
    Forget();
  }
  void Forget() {
    if (grown_) cleanup_.RemoveTruncation(inPlace_.get());
    grown_ = false;
  }

  const OutputFile& file_;
  SignalCleanup& cleanup_;
  Kind kind_ = Kind::kReplaced;
  struct stat status_ {};
  std::optional<struct stat> existing_;
  fs::path place_;    // where the staged file is moved to
  MadeFile staged_;   // the new file beside it
  MadeFile created_;  // the empty file made through a link to nothing
  FileDescriptor inPlace_;
  bool grown_ = false;  // written past its old end, not yet in place
};

// What a path names, to tell two outputs that are one file: a file's device
// and inode; for one not made yet (also through links to nothing), its
// folder's device and inode and its name.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;
  bool characterDevice = false;
  bool operator==(const Identity& other) const {
    return device == other.device && inode == other.inode && name == other.name;
  }
};

std::optional<Identity> IdentityOf(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    return Identity{status.st_dev, status.st_ino, {}, S_ISCHR(status.st_mode)};
  }
  if (errno != ENOENT) return std::nullopt;
  fs::path target = path;
  constexpr int kMostLinks = 40;
  for (int link = 0; link < kMostLinks && ::lstat(target.c_str(), &status) == 0; ++link) {
    if (!S_ISLNK(status.st_mode)) return std::nullopt;
    std::error_code error;
    const fs::path next = fs::read_symlink(target, error);
    if (error) return std::nullopt;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (::stat(folder.c_str(), &status) != 0) return std::nullopt;
  return Identity{status.st_dev, status.st_ino, target.filename().string(), false};
}

}  // namespace

void RefuseClashes(std::span<const fs::path> paths) {
  std::vector<std::pair<Identity, std::string>> seen;
  struct stat output {};
  if (::fstat(STDOUT_FILENO, &output) == 0 && !S_ISCHR(output.st_mode)) {
    seen.push_back({{output.st_dev, output.st_ino, {}, false}, "standard output"});
  }
  for (const fs::path& path : paths) {
    const std::optional<Identity> identity = IdentityOf(path);
    if (!identity || identity->characterDevice) continue;
    for (const auto& [earlier, named] : seen) {
      if (earlier == *identity) {
        throw OutputClash("cannot write '" + path.string() + "': the same file as " + named);
      }
    }
    std::string named(1, '\'');
    named += path.string();
    named += '\'';
    seen.emplace_back(*identity, std::move(named));
  }
}

struct FileWrites::Writes {
  SignalCleanup cleanup;
  std::vector<std::unique_ptr<Destination>> destinations;
};

FileWrites::FileWrites(std::span<const OutputFile> files) : writes_(std::make_unique<Writes>()) {
  std::vector<std::unique_ptr<Destination>>& destinations = writes_->destinations;
  for (const OutputFile& file : files) {
    auto destination = std::make_unique<Destination>(file, writes_->cleanup);
    for (const auto& earlier : destinations) {
      if (destination->existing() && earlier->existing() &&
          SameFile(*destination->existing(), *earlier->existing()) &&
          S_ISREG(destination->existing()->st_mode)) {
        CannotWrite(file.path, "the same file as '" + earlier->path().string() + "'");
      }
    }
    destinations.push_back(std::move(destination));
  }
  // What can fail goes first, while every file is still as it was: the space
  // of the files written in place, then the pipes and devices, whose bytes
  // cannot be taken back.
  for (const auto& destination : destinations) destination->Reserve();
  for (const auto& destination : destinations) destination->WriteStream();
}

FileWrites::~FileWrites() = default;

void FileWrites::Commit() {
  for (const auto& destination : writes_->destinations) destination->Rename();
  for (const auto& destination : writes_->destinations) destination->WriteInPlace();
  writes_.reset();
}

void WriteFiles(std::span<const OutputFile> files) {
  FileWrites(files).Commit();
}

void WriteFileBytes(const fs::path& path, const std::string& bytes) {
  const OutputFile file{path, bytes};
  WriteFiles(std::span(&file, 1));
}

}  // namespace kelvoran::cli
