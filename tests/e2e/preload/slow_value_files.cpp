// Preloaded into the program by an end-to-end test: opening a value file
// (a name ending in RESARY.DAT) waits until the file named by
// KELVORAN_SLOW_DISK_RELEASE exists, at most five seconds, as a slow disk
// would keep the program waiting.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

bool IsValueFile(const char* path) {
  constexpr const char* kEnding = "RESARY.DAT";
  const std::size_t length = std::strlen(path), ending = std::strlen(kEnding);
  return length >= ending && std::strcmp(path + length - ending, kEnding) == 0;
}

void WaitForRelease(const char* path) {
  const char* release = std::getenv("KELVORAN_SLOW_DISK_RELEASE");
  if (release == nullptr || !IsValueFile(path)) return;
  const timespec rest{0, 5'000'000};
  for (int waited = 0; waited < 1000 && access(release, F_OK) != 0; ++waited) {
    nanosleep(&rest, nullptr);
  }
}

using Open = int (*)(const char*, int, ...);

int OpenThrough(const char* name, const char* path, int flags, mode_t mode) {
  WaitForRelease(path);
  static Open next = nullptr;
  if (next == nullptr) next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, name));
  return next(path, flags, mode);
}

mode_t ModeOf(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" {

// glibc's own declarations name the parameters __file and __oflag.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return OpenThrough("open", path, flags, mode);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return OpenThrough("open64", path, flags, mode);
}

}  // extern "C"
