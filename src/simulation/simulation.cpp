#include "simulation/simulation.h"

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "simulation/ngspice_process.h"

namespace kelvoran {

namespace {

// The vectors the timing diagram shows, in the order of Waveforms.
constexpr std::array<std::string_view, 4> kWaveVectors{"v(trig)", "v(c1)", "v(tn)", "v(c2)"};

constexpr std::array<std::string_view, 5> kResistorNames{"R1", "R2", "R3", "R4", "RBE"};

// One ".meas" result: "name = value" and the times ngspice gives with it
// ("targ=", "trig=", "at=").
struct Measure {
  double value = 0;
  std::map<std::string, double> times;
};

std::map<std::string, Measure> ReadMeasures(const std::string& printed) {
  std::map<std::string, Measure> measures;
  std::istringstream lines(printed);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string name;
    std::string equals;
    Measure measure;
    if (!(words >> name >> equals >> measure.value) || equals != "=") continue;
    std::string key;
    double time = 0;
    while (words >> key >> time) measure.times[key] = time;
    measures[name] = measure;
  }
  return measures;
}

class MeasureReader {
 public:
  explicit MeasureReader(const std::string& printed) : measures_(ReadMeasures(printed)) {}

  const Measure* Find(const std::string& name) const {
    const auto found = measures_.find(name);
    return found == measures_.end() ? nullptr : &found->second;
  }
  double Value(const std::string& name) const {
    const Measure* measure = Find(name);
    if (measure == nullptr) throw std::runtime_error("ngspice did not measure " + name);
    return measure->value;
  }
  double Magnitude(const std::string& name) const { return std::fabs(Value(name)); }

 private:
  std::map<std::string, Measure> measures_;
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// An ngspice binary raw file of real vectors: a text header naming the
// variables and the number of points, "Binary:", then each point's values as
// doubles in the machine's order, the first variable being the time.
std::map<std::string, std::vector<double>> ReadRawFile(const std::string& raw) {
  constexpr std::string_view kDataMark = "Binary:\n";
  const std::size_t mark = raw.find(kDataMark);
  if (mark == std::string::npos) throw std::runtime_error("ngspice wrote no waveforms");
  std::istringstream header(raw.substr(0, mark));
  std::string line;
  std::size_t variables = 0;
  std::size_t points = 0;
  std::vector<std::string> names;
  bool listing = false;
  while (std::getline(header, line)) {
    if (line.starts_with("Flags:") && line.find("complex") != std::string::npos) {
      throw std::runtime_error("ngspice wrote complex waveforms");
    }
    if (line.starts_with("No. Variables:")) variables = std::stoul(line.substr(14));
    if (line.starts_with("No. Points:")) points = std::stoul(line.substr(11));
    if (line.starts_with("Variables:")) {
      listing = true;
      continue;
    }
    if (listing) {
      std::istringstream words(line);
      std::size_t index = 0;
      std::string name;
      if (words >> index >> name) names.push_back(name);
    }
  }
  const char* data = raw.data() + mark + kDataMark.size();
  if (names.size() != variables ||
      raw.size() - (mark + kDataMark.size()) < variables * points * sizeof(double)) {
    throw std::runtime_error("ngspice's waveforms are cut short");
  }
  std::map<std::string, std::vector<double>> vectors;
  for (std::size_t variable = 0; variable < variables; ++variable) {
    std::vector<double>& values = vectors[names[variable]];
    values.resize(points);
    for (std::size_t point = 0; point < points; ++point) {
      std::memcpy(&values[point], data + (point * variables + variable) * sizeof(double),
                  sizeof(double));
    }
  }
  return vectors;
}

Waveforms ReadWaveforms(const std::string& raw) {
  std::map<std::string, std::vector<double>> vectors = ReadRawFile(raw);
  const auto take = [&](std::string_view name) {
    const auto found = vectors.find(std::string(name));
    if (found == vectors.end()) {
      throw std::runtime_error("ngspice wrote no waveform " + std::string(name));
    }
    return std::move(found->second);
  };
  Waveforms waves;
  waves.seconds = take("time");
  waves.trigger = take(kWaveVectors[0]);
  waves.q1Collector = take(kWaveVectors[1]);
  waves.timingNode = take(kWaveVectors[2]);
  waves.output = take(kWaveVectors[3]);
  return waves;
}

}  // namespace

Simulation ReadSimulation(const std::string& printed, const std::string& rawFile) {
  const MeasureReader measures(printed);
  Simulation simulation;
  if (const Measure* pulse = measures.Find("pulse_width"); pulse != nullptr) {
    simulation.pulseSeconds = pulse->value;
    simulation.pulseStartSeconds = pulse->times.contains("trig=") ? pulse->times.at("trig=") : 0;
    simulation.pulseEndSeconds = pulse->times.contains("targ=") ? pulse->times.at("targ=") : 0;
  }
  for (std::size_t index = 0; index < simulation.transistors.size(); ++index) {
    const std::string q = index == 0 ? "q1" : "q2";
    TransistorPeaks& peaks = simulation.transistors[index];
    peaks.collectorEmitterVolts = measures.Magnitude(q + "_ce_peak");
    peaks.collectorBaseVolts = measures.Magnitude(q + "_cb_peak");
    // A junction never reversed leaves a small forward figure: no reverse.
    peaks.baseEmitterReverseVolts = std::fmax(0, measures.Value(q + "_be_reverse_peak"));
    peaks.collectorAmperes = measures.Magnitude(q + "_ic_peak");
  }
  for (std::string_view name : kResistorNames) {
    const std::string prefix = Lower(name);
    if (measures.Find(prefix + "_rest_power") == nullptr) continue;
    simulation.resistors.push_back({std::string(name), measures.Magnitude(prefix + "_rest_power"),
                                    measures.Magnitude(prefix + "_peak_power")});
  }
  simulation.waves = ReadWaveforms(rawFile);
  return simulation;
}

Simulation SimulateDesign(const MonostableDesign& design, NetlistOptions options) {
  const NgspiceOutput output = RunNgspice(SpiceNetlist(design, options), kWaveVectors);
  Simulation simulation = ReadSimulation(output.printed, output.rawFile);
  simulation.netlist = options;
  simulation.triggerSeconds = TriggerStartSeconds(design);
  return simulation;
}

}  // namespace kelvoran
