#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvoran::testing {

// The ngspice program on PATH, or nullopt where it is not installed.
std::optional<std::filesystem::path> FindNgspice();

// One `ngspice -b` run of a netlist file, its output kept beside it.
struct SpiceRun {
  std::filesystem::path netlist;
  std::filesystem::path output;  // the netlist's path with ".log"
  int exitStatus = -1;
  // Every ".meas" result ngspice printed, by name ("pulse_width").
  std::map<std::string, double> measures;

  std::optional<double> Measure(const std::string& name) const;
};

// Runs ngspice on every netlist, at most `parallel` at once, and waits for
// all of them.
std::vector<SpiceRun> RunNgspice(const std::filesystem::path& ngspice,
                                 const std::vector<std::filesystem::path>& netlists, int parallel);

}  // namespace kelvoran::testing
