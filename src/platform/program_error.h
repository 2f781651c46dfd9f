#pragma once

#include <exception>
#include <string>

namespace kelvoran::platform {

// The numbered errors a failing operation raises; the failure report shows the
// message of each (console/error_messages.cpp).
enum class ErrorNumber : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kTypeMismatch = 13,
  kOutOfStringSpace = 14,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kBadRecordLength = 59,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kBadRecordNumber = 63,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// Where an error was raised: file and line, as both g++ and clang report them
// for a default argument (clang 14 has no std::source_location).
struct RaisePlace {
  const char* file;
  unsigned line;
};

// A failing operation anywhere in the program. It carries the error number the
// failure report shows and the place it was raised, which becomes the report's
// "XXXX:YYYY" location. Nothing but the top of the program catches it.
class ProgramError : public std::exception {
 public:
  ProgramError(ErrorNumber number, RaisePlace where) : number_(number), where_(where) {}
  int number() const { return static_cast<int>(number_); }
  const RaisePlace& where() const { return where_; }
  const char* what() const noexcept override { return "program error"; }

 private:
  ErrorNumber number_;
  RaisePlace where_;
};

[[noreturn]] inline void RaiseError(ErrorNumber number, const char* file = __builtin_FILE(),
                                    unsigned line = __builtin_LINE()) {
  throw ProgramError(number, RaisePlace{file, line});
}

// The program has ended: thrown by the quit, the failure report and a break
// once the screen shows what it must, and caught only by the entry point.
// Deliberately not a std::exception, so no generic handler swallows it.
struct ProgramEnd {
  int exitCode = 0;
  std::string reportLine;  // the failure report's message line, empty otherwise
};

}  // namespace kelvoran::platform
