#include "platform/browser/page/page_simulation.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "reports/simulation_report.h"
#include "simulation/ngspice_process.h"
#include "simulation/raw_file.h"
#include "simulation/simulation.h"
#include "simulation/spice_netlist.h"
#include "simulation/timing_plot.h"

namespace kelvoran::platform::browser {

namespace {

constexpr int kWebAssemblySlowdown = 4;

}  // namespace

void PageSimulation::Offer(const DesignResult& result) {
  std::string netlist;
  std::string fault;
  try {
    netlist = SpiceNetlist(result, kSimulatedCircuit);
  } catch (const std::invalid_argument& noModel) {
    fault = noModel.what();
  }
  // The bound of the ngspice process, for ngspice built to WebAssembly,
  // which runs a few times slower.
  const auto limit = kWebAssemblySlowdown * NgspiceTimeLimit(SimulatedSeconds(result.design));
  offered_ = Offered{page::OfferSimulation(netlist, fault, limit), result};
}

void PageSimulation::Withdraw() {
  offered_.reset();
  page::WithdrawSimulation();
}

void PageSimulation::Read(const page::SimulatorOutput& output) const {
  if (!offered_ || offered_->serial != output.serial) return;
  const DesignResult& result = offered_->result;
  try {
    // ngspice's own reason where it gave up, as the command line gives it.
    RefuseGivenUpRun(output.printed);
  } catch (const std::runtime_error& givenUp) {
    page::ShowSimulationFault(output.serial, givenUp.what());
    return;
  }
  std::string report;
  std::string diagram;
  bool pulse = false;
  try {
    // The raw file is read as the ngspice process's is, with its checks.
    const Simulation simulation = ReadDesignSimulation(result, kSimulatedCircuit, output.printed,
                                                       ReadRawFile(output.rawFile));
    report = SimulationText(result, simulation);
    diagram = TimingPlotSvg(LayOutTimingPlot(result, simulation));
    pulse = simulation.pulseSeconds.has_value();
  } catch (const std::exception& unreadable) {
    // What ngspice's output lacks, said as the command line says it.
    page::ShowSimulationFault(output.serial, "ngspice's output could not be read (" +
                                                 std::string(unreadable.what()) + ")");
    return;
  }
  page::ShowSimulation(output.serial, report, diagram, pulse);
}

}  // namespace kelvoran::platform::browser
