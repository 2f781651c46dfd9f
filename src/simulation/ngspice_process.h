#pragma once

#include <chrono>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "simulation/raw_file.h"

namespace kelvoran {

// ngspice is not installed: the message names the package to install.
class SimulatorMissing : public std::runtime_error {
 public:
  SimulatorMissing();
};

// What ngspice printed for one netlist (its .meas results among it), and the
// waveforms it saved, read from its raw file.
struct NgspiceOutput {
  std::string printed;
  RawVectors vectors;
};

// How long ngspice may take for a netlist that simulates this long: a few
// seconds, and more for the longest spans, whose runs take longest.
std::chrono::milliseconds NgspiceTimeLimit(double simulatedSeconds);

// Throws std::runtime_error "ngspice could not simulate the circuit:
// REASON", with ngspice's own reason, where what it printed says that it
// gave the analysis up, though it ran on to its end.
void RefuseGivenUpRun(std::string_view printed);

// Runs Debian's ngspice, found on PATH as the shell finds it, as a process
// on the netlist: the analysis the netlist names, then the vectors written
// to a binary raw file. The netlist and the raw file live in a folder of
// their own under TMPDIR (or /tmp), removed after. ngspice runs in a process
// group of its own, ended with the folder removed when a signal ends this
// process, and ended when it takes longer than the time limit. Throws
// SimulatorMissing, or std::runtime_error when ngspice cannot be run, fails
// (with ngspice's own reason where it gave one), or takes too long.
NgspiceOutput RunNgspice(std::string_view netlist, std::span<const std::string_view> vectors,
                         std::chrono::milliseconds timeLimit);

}  // namespace kelvoran
