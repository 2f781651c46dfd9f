#include "platform/drive_errors.h"

#include <array>
#include <cerrno>

namespace kelvoran::platform {

namespace {

constexpr int kBadFileName = 64;
constexpr int kDeviceIoError = 57;
constexpr int kTooManyFiles = 67;
constexpr int kPermissionDenied = 70;
constexpr int kPathFileAccessError = 75;
constexpr int kPathNotFound = 76;

struct HostErrorNumber {
  int hostError;
  int errorNumber;
};

// EAGAIN and EWOULDBLOCK may be one value; listing both is harmless.
constexpr std::array<HostErrorNumber, 10> kOpenFailures{{
    {ENOENT, kPathNotFound},  // only when the folder is missing: a missing file is created
    {ENOTDIR, kPathNotFound},
    {ENAMETOOLONG, kBadFileName},
    {EMFILE, kTooManyFiles},
    {ENFILE, kTooManyFiles},
    {EACCES, kPathFileAccessError},
    {EPERM, kPathFileAccessError},
    {EAGAIN, kPermissionDenied},  // a lease or mandatory lock held elsewhere
    {EWOULDBLOCK, kPermissionDenied},
    {ETXTBSY, kPermissionDenied},
}};

constexpr std::array<HostErrorNumber, 7> kCreateFailures{{
    {ENOENT, kPathNotFound},
    {ENOTDIR, kPathNotFound},
    {EMFILE, kTooManyFiles},
    {ENFILE, kTooManyFiles},
    {ENOSPC, kTooManyFiles},  // the folder has no room for another entry
    {EDQUOT, kTooManyFiles},
    {ENAMETOOLONG, kBadFileName},
}};

constexpr std::array<HostErrorNumber, 3> kReadFailures{{
    {EIO, kDeviceIoError},
    {EAGAIN, kPermissionDenied},
    {EWOULDBLOCK, kPermissionDenied},
}};

template <std::size_t N>
int Lookup(const std::array<HostErrorNumber, N>& table, int hostError) {
  for (const HostErrorNumber& entry : table) {
    if (entry.hostError == hostError) return entry.errorNumber;
  }
  return kPathFileAccessError;
}

}  // namespace

int OpenFailureNumber(int hostError) {
  return Lookup(kOpenFailures, hostError);
}

int CreateFailureNumber(int hostError) {
  return Lookup(kCreateFailures, hostError);
}

int ReadFailureNumber(int hostError) {
  return Lookup(kReadFailures, hostError);
}

}  // namespace kelvoran::platform
