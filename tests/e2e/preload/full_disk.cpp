// Preloaded into the program by an end-to-end test: the file named by
// KELVORAN_FULL_DISK_FILE lies on a full disk whose file system cannot
// reserve space (as ext2 cannot): fallocate fails with EOPNOTSUPP, and a
// write gets only the bytes that fit in blocks the file already has (within
// its present length, up to its next hole), then ENOSPC.
#include <dlfcn.h>
#include <errno.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>

namespace {

bool OnTheFullDisk(int fd) {
  const char* path = std::getenv("KELVORAN_FULL_DISK_FILE");
  struct stat file {};
  struct stat full {};
  return path != nullptr && fstat(fd, &file) == 0 && stat(path, &full) == 0 &&
         file.st_dev == full.st_dev && file.st_ino == full.st_ino;
}

// How much of a write of `count` bytes at `offset` fits; -1, ENOSPC, where
// none does. The file's position is left where it was.
ssize_t Fitting(int fd, off_t offset, size_t count) {
  struct stat file {};
  if (fstat(fd, &file) != 0) return -1;
  const off_t position = lseek(fd, 0, SEEK_CUR);
  const off_t data = offset < file.st_size ? lseek(fd, offset, SEEK_DATA) : -1;
  const off_t hole = data == offset ? lseek(fd, offset, SEEK_HOLE) : offset;
  lseek(fd, position, SEEK_SET);
  const off_t room = (hole < file.st_size ? hole : file.st_size) - offset;
  if (room <= 0) {
    errno = ENOSPC;
    return -1;
  }
  return static_cast<ssize_t>(static_cast<size_t>(room) < count ? static_cast<size_t>(room)
                                                                : count);
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

// glibc's own declarations name the parameters differently.
// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
ssize_t write(int fd, const void* bytes, size_t count) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  if (count > 0 && OnTheFullDisk(fd)) {
    const ssize_t fits = Fitting(fd, lseek(fd, 0, SEEK_CUR), count);
    if (fits < 0) return -1;
    count = static_cast<size_t>(fits);
  }
  return next(fd, bytes, count);
}

ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  if (count > 0 && OnTheFullDisk(fd)) {
    const ssize_t fits = Fitting(fd, offset, count);
    if (fits < 0) return -1;
    count = static_cast<size_t>(fits);
  }
  return next(fd, bytes, count, offset);
}

ssize_t pwrite64(int fd, const void* bytes, size_t count, off_t offset) {
  return pwrite(fd, bytes, count, offset);
}

int fallocate(int fd, int mode, off_t offset, off_t length) {
  static const auto next = Next<int (*)(int, int, off_t, off_t)>("fallocate");
  if (OnTheFullDisk(fd)) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return next(fd, mode, offset, length);
}

int fallocate64(int fd, int mode, off_t offset, off_t length) {
  return fallocate(fd, mode, offset, length);
}
// NOLINTEND(readability-inconsistent-declaration-parameter-name)

}  // extern "C"
