#pragma once

#include <exception>
#include <string>

namespace kelvoran::platform {

// The numbered errors a failing operation raises; the failure report shows the
// message of each (console/error_messages.cpp).
enum class ErrorNumber : int {
  illegalFunctionCall = 5,
  overflow = 6,
  outOfMemory = 7,
  typeMismatch = 13,
  outOfStringSpace = 14,
  badFileNameOrNumber = 52,
  fileNotFound = 53,
  badFileMode = 54,
  fileAlreadyOpen = 55,
  deviceIoError = 57,
  badRecordLength = 59,
  diskFull = 61,
  inputPastEndOfFile = 62,
  badRecordNumber = 63,
  badFileName = 64,
  tooManyFiles = 67,
  deviceUnavailable = 68,
  permissionDenied = 70,
  diskNotReady = 71,
  diskMediaError = 72,
  pathFileAccessError = 75,
  pathNotFound = 76,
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
