#pragma once

#include <array>
#include <string_view>

namespace kelvoran::platform {

// How the program ends, as the shell sees it: one number per outcome, shared
// by the full-screen program and the command line.
enum class ExitStatus : int {
  kDone = 0,
  kFailed = 1,
  kWrongUse = 2,
  kStandardOutputFailed = 3,
  kOutOfMemory = 4,
  kNoValueFile = 5,
  kFailureReport = 255,
};

constexpr int ExitCode(ExitStatus status) {
  return static_cast<int>(status);
}

// A signal whose default action ends a process ends the program with this
// status once the terminal is given back, as a shell reports a process the
// signal killed.
constexpr int SignalExitCode(int signal) {
  return 128 + signal;
}

// What each status means for `kelvoran design`, as --help lists it; the
// full-screen program ends with 0, 1, 2, 4 and 255 of them (a missing value
// file ends it in the failure report).
struct ExitStatusMeaning {
  ExitStatus status;
  std::string_view text;  // lines after the first start with "\n"
};

inline constexpr std::array<ExitStatusMeaning, 7> kExitStatusMeanings{{
    {ExitStatus::kDone, "the design is done"},
    {ExitStatus::kFailed,
     "an output file cannot be written, or ngspice cannot simulate the\n"
     "circuit (or is not installed, or takes longer than its time limit)"},
    {ExitStatus::kWrongUse,
     "a wrong command line, outputs that are one file, or a design the\n"
     "entry dialog would reject"},
    {ExitStatus::kStandardOutputFailed, "standard output cannot be written (the files are)"},
    {ExitStatus::kOutOfMemory, "memory ran out (no file is written)"},
    {ExitStatus::kNoValueFile,
     "the value file the design needs is missing, unreadable or empty (which,\n"
     "where, and what to do, on stderr)"},
    {ExitStatus::kFailureReport,
     "a value file holds no value the design can use, or another error (the\n"
     "failure report's line on stderr)"},
}};

}  // namespace kelvoran::platform
