#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvoran {

// ngspice is not installed: the message names the package to install.
class SimulatorMissing : public std::runtime_error {
 public:
  SimulatorMissing();
};

// What ngspice printed for one netlist (its .meas results among it), and the
// waveforms it saved, as the bytes of an ngspice binary raw file.
struct NgspiceOutput {
  std::string printed;
  std::string rawFile;
};

// Runs Debian's ngspice, found on PATH, as a process on the netlist: the
// analysis the netlist names, then the vectors written to a raw file. The
// netlist and the raw file live in a folder of their own, removed after.
// Throws SimulatorMissing, or std::runtime_error when ngspice fails.
NgspiceOutput RunNgspice(std::string_view netlist, std::span<const std::string_view> vectors);

}  // namespace kelvoran
