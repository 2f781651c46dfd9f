#pragma once

#include <string>
#include <vector>

namespace kelvoran::testing {

// What a finished program left: its exit status and everything it wrote.
struct ProcessOutput {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// The words as exec takes them: pointers into `words`, which must outlive
// them, and a null pointer last.
std::vector<char*> ExecArguments(const std::vector<std::string>& words);

// Runs a program with its arguments and no terminal at all: in a session of
// its own, standard input from /dev/null, standard output and error read
// through pipes until it ends.
ProcessOutput RunWithoutTerminal(const std::vector<std::string>& command);

}  // namespace kelvoran::testing
