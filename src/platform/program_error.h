#pragma once

#include <exception>
#include <source_location>
#include <string>

namespace kelvoran::platform {

// A failing operation anywhere in the program. It carries the error number the
// failure report shows and the place it was raised, which becomes the report's
// "XXXX:YYYY" location. Nothing but the top of the program catches it.
class ProgramError : public std::exception {
 public:
  ProgramError(int number, std::source_location where) : number_(number), where_(where) {}
  int number() const { return number_; }
  const std::source_location& where() const { return where_; }
  const char* what() const noexcept override { return "program error"; }

 private:
  int number_;
  std::source_location where_;
};

[[noreturn]] inline void RaiseError(int number,
                                    std::source_location where = std::source_location::current()) {
  throw ProgramError(number, where);
}

// The program has ended: thrown by the quit, the failure report and a break
// once the screen shows what it must, and caught only by the entry point.
// Deliberately not a std::exception, so no generic handler swallows it.
struct ProgramEnd {
  int exitCode = 0;
  std::string reportLine;  // the failure report's message line, empty otherwise
};

}  // namespace kelvoran::platform
