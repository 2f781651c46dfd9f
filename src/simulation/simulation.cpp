#include "simulation/simulation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/ascii.h"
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

// The words of a line, as the spaces and tabs between them leave them.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(" \t\r", at)) != std::string_view::npos) {
    const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// A whole word as a finite number.
std::optional<double> Number(std::string_view word) {
  double value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc{} || end != word.data() + word.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Read by hand rather than with streams, which would weigh the web page
// down with a C++ library's locales.
std::map<std::string, Measure> ReadMeasures(std::string_view printed) {
  std::map<std::string, Measure> measures;
  std::size_t start = 0;
  while (start < printed.size()) {
    const std::size_t end = std::min(printed.find('\n', start), printed.size());
    const std::vector<std::string_view> words = Words(printed.substr(start, end - start));
    start = end + 1;
    const std::optional<double> value = words.size() >= 3 ? Number(words[2]) : std::nullopt;
    if (!value || words[1] != "=") continue;
    Measure measure{*value, {}};
    for (std::size_t at = 3; at + 1 < words.size(); at += 2) {
      const std::optional<double> time = Number(words[at + 1]);
      if (!time) break;
      measure.times[std::string(words[at])] = *time;
    }
    measures[std::string(words[0])] = measure;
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

Waveforms ReadWaveforms(RawVectors vectors) {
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

Simulation ReadSimulation(const std::string& printed, RawVectors vectors) {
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
    const std::string prefix = platform::ascii::ToLower(name);
    if (measures.Find(prefix + "_rest_power") == nullptr) continue;
    simulation.resistors.push_back({std::string(name), measures.Magnitude(prefix + "_rest_power"),
                                    measures.Magnitude(prefix + "_peak_power")});
  }
  simulation.waves = ReadWaveforms(std::move(vectors));
  return simulation;
}

Simulation ReadDesignSimulation(const DesignResult& result, NetlistOptions options,
                                const std::string& printed, RawVectors vectors) {
  Simulation simulation = ReadSimulation(printed, std::move(vectors));
  simulation.netlist = options;
  simulation.triggerSeconds = TriggerStartSeconds(result.design);
  return simulation;
}

Simulation SimulateDesign(const DesignResult& result, NetlistOptions options) {
  NgspiceOutput output = RunNgspice(SpiceNetlist(result, options), kWaveVectors,
                                    NgspiceTimeLimit(SimulatedSeconds(result.design)));
  return ReadDesignSimulation(result, options, output.printed, std::move(output.vectors));
}

}  // namespace kelvoran
