#include "platform/drive_errors.h"

#include <algorithm>
#include <array>
#include <cerrno>

namespace kelvoran::platform {

namespace {

using enum ErrorNumber;

struct HostErrorNumber {
  int hostError;
  ErrorNumber errorNumber;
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
ErrorNumber Lookup(const std::array<HostErrorNumber, N>& table, int hostError) {
  const auto* entry = std::ranges::find(table, hostError, &HostErrorNumber::hostError);
  return entry != table.end() ? entry->errorNumber : kPathFileAccessError;
}

}  // namespace

ErrorNumber OpenFailureNumber(int hostError) {
  return Lookup(kOpenFailures, hostError);
}

ErrorNumber CreateFailureNumber(int hostError) {
  return Lookup(kCreateFailures, hostError);
}

ErrorNumber ReadFailureNumber(int hostError) {
  return Lookup(kReadFailures, hostError);
}

}  // namespace kelvoran::platform
