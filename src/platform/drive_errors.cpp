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
    {ENOENT, pathNotFound},  // only when the folder is missing: a missing file is created
    {ENOTDIR, pathNotFound},
    {ENAMETOOLONG, badFileName},
    {EMFILE, tooManyFiles},
    {ENFILE, tooManyFiles},
    {EACCES, pathFileAccessError},
    {EPERM, pathFileAccessError},
    {EAGAIN, permissionDenied},  // a lease or mandatory lock held elsewhere
    {EWOULDBLOCK, permissionDenied},
    {ETXTBSY, permissionDenied},
}};

constexpr std::array<HostErrorNumber, 7> kCreateFailures{{
    {ENOENT, pathNotFound},
    {ENOTDIR, pathNotFound},
    {EMFILE, tooManyFiles},
    {ENFILE, tooManyFiles},
    {ENOSPC, tooManyFiles},  // the folder has no room for another entry
    {EDQUOT, tooManyFiles},
    {ENAMETOOLONG, badFileName},
}};

constexpr std::array<HostErrorNumber, 3> kReadFailures{{
    {EIO, deviceIoError},
    {EAGAIN, permissionDenied},
    {EWOULDBLOCK, permissionDenied},
}};

template <std::size_t N>
ErrorNumber Lookup(const std::array<HostErrorNumber, N>& table, int hostError) {
  const auto* entry = std::ranges::find(table, hostError, &HostErrorNumber::hostError);
  return entry != table.end() ? entry->errorNumber : pathFileAccessError;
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
