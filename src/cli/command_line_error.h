#pragma once

#include <stdexcept>
#include <string>

namespace kelvoran::cli {

// A command line the program cannot act on (exit status 2). The message is
// shown behind the program's name; a command line that is wrong in its form,
// rather than in a value, is followed by the usage line.
class CommandLineError : public std::runtime_error {
 public:
  explicit CommandLineError(const std::string& message, bool showUsage = false)
      : std::runtime_error(message), showUsage_(showUsage) {}
  bool showUsage() const { return showUsage_; }

 private:
  bool showUsage_;
};

}  // namespace kelvoran::cli
