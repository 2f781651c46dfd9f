#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "design/design_result.h"
#include "simulation/raw_file.h"
#include "simulation/spice_netlist.h"

namespace kelvoran {

// The four waveforms of the timing diagram, one value per simulated time.
struct Waveforms {
  std::vector<double> seconds;  // from the start of the simulation
  std::vector<double> trigger;
  std::vector<double> q1Collector;
  std::vector<double> timingNode;
  std::vector<double> output;
};

// A transistor's greatest stresses over the simulation, as magnitudes.
struct TransistorPeaks {
  double collectorEmitterVolts = 0;
  double collectorBaseVolts = 0;
  double baseEmitterReverseVolts = 0;
  double collectorAmperes = 0;
};

struct ResistorPower {
  std::string name;  // "R1", "RBE"
  double restWatts = 0;
  double peakWatts = 0;
};

// What ngspice shows for a design's netlist.
struct Simulation {
  NetlistOptions netlist;
  double triggerSeconds = 0;  // when the trigger starts
  // The output pulse, and when it starts and ends; none where the circuit
  // gave no pulse within the simulated time.
  std::optional<double> pulseSeconds;
  double pulseStartSeconds = 0;
  double pulseEndSeconds = 0;
  std::array<TransistorPeaks, 2> transistors;  // Q1, Q2
  std::vector<ResistorPower> resistors;
  Waveforms waves;
};

// Writes the design's netlist with the options and simulates it with ngspice.
// Throws SimulatorMissing where ngspice is not installed, std::runtime_error
// where it fails or prints less than the netlist measures.
Simulation SimulateDesign(const DesignResult& result, NetlistOptions options);

// The measurements and waveforms of one ngspice run of a design's netlist,
// read from what it printed and the vectors of the raw file it wrote.
Simulation ReadSimulation(const std::string& printed, RawVectors vectors);

// The simulation of the design from one ngspice run of its netlist with the
// options, by the ngspice process or by the web page's simulator alike:
// ReadSimulation, with the options and the trigger's start.
Simulation ReadDesignSimulation(const DesignResult& result, NetlistOptions options,
                                const std::string& printed, RawVectors vectors);

}  // namespace kelvoran
