#include "reports/simulation_report.h"

#include <initializer_list>
#include <string_view>

#include "design/design_check.h"
#include "design/transistor_data.h"
#include "quantity_text/si_text.h"
#include "reports/resistor_rating.h"

namespace kelvoran {

namespace {

constexpr std::size_t kLabelWidth = 16;
constexpr std::size_t kColumnWidth = 13;

// Characters, not bytes: the micro sign takes two.
std::size_t Width(std::string_view utf8) {
  std::size_t width = 0;
  for (char c : utf8) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return width;
}

std::string Row(std::string_view label, std::initializer_list<std::string> columns) {
  std::string row = "  " + std::string(label);
  row.append(kLabelWidth - std::min(kLabelWidth - 1, Width(label)), ' ');
  std::size_t index = 0;
  for (const std::string& column : columns) {
    row += column;
    if (++index < columns.size())
      row.append(kColumnWidth - std::min(kColumnWidth - 1, Width(column)), ' ');
  }
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row + "\n";
}

std::string Circuit(const Simulation& simulation) {
  std::string circuit =
      simulation.netlist.asAdvised ? "the circuit as advised" : "the circuit as computed";
  if (simulation.netlist.worstCaseLeakage) circuit += ", with C1's worst-case leakage";
  return circuit;
}

std::string_view TransistorName(std::size_t index) {
  return index == 0 ? "Q1" : "Q2";
}

// The transistor of the simulated circuit: the advised one, or the one the
// computation chose.
std::string_view SimulatedPart(const DesignResult& result, const Simulation& simulation) {
  if (!simulation.netlist.asAdvised) return result.design.transistorPart;
  return TransistorDataOf(result.check.advice.transistorPart)->part;
}

std::string Volts(double volts) {
  return SiText(volts, "V");
}

}  // namespace

std::string SimulationText(const DesignResult& result, const Simulation& simulation) {
  const DesignCheck& check = result.check;
  std::string text = "\nSimulated by ngspice, " + Circuit(simulation) + ":\n";
  text += Row("", {"simulated", "expected"});
  text += Row("Pulse", {simulation.pulseSeconds ? SecondsText(*simulation.pulseSeconds) : "none",
                        check.expectedPulseSeconds ? SecondsText(*check.expectedPulseSeconds)
                                                   : "none to rely on"});
  if (!simulation.pulseSeconds && !simulation.waves.seconds.empty()) {
    text += "  (the output gave no whole pulse in the " +
            SecondsText(simulation.waves.seconds.back()) + " simulated)\n";
  }
  if (!simulation.netlist.asAdvised &&
      (check.advice.baseRemedy() || check.advice.transistorReplaced)) {
    text += "  (the expected pulse is the one of the circuit as advised)\n";
  }

  text += Row("", {"C-E peak", "C-B peak", "B-E reverse", "collector"});
  for (std::size_t index = 0; index < simulation.transistors.size(); ++index) {
    const TransistorPeaks& peaks = simulation.transistors[index];
    text += Row(
        std::string(TransistorName(index)) + " " + std::string(SimulatedPart(result, simulation)),
        {Volts(peaks.collectorEmitterVolts), Volts(peaks.collectorBaseVolts),
         Volts(peaks.baseEmitterReverseVolts), SiText(peaks.collectorAmperes, "A")});
  }
  if (const TransistorData* ratings = TransistorDataOf(SimulatedPart(result, simulation))) {
    const auto rated = [](float volts) { return SiText(volts, "V", kWithoutTrailingZeros); };
    text += Row("rated", {rated(ratings->collectorEmitterVolts), rated(ratings->collectorBaseVolts),
                          rated(ratings->emitterBaseVolts),
                          SiText(ratings->collectorAmperes, "A", kWithoutTrailingZeros)});
  }

  text += Row("", {"at rest", "peak", "rated"});
  for (const ResistorPower& resistor : simulation.resistors) {
    text += Row(resistor.name, {SiText(resistor.restWatts, "W"), SiText(resistor.peakWatts, "W"),
                                RatedWattsText(check, resistor.name)});
  }
  return text;
}

void WriteSimulationJson(JsonWriter& json, const DesignResult& result,
                         const Simulation& simulation) {
  const DesignCheck& check = result.check;
  json.String("circuit", simulation.netlist.asAdvised ? "as advised" : "as computed");
  json.Boolean("worst_case_leakage", simulation.netlist.worstCaseLeakage);
  if (simulation.pulseSeconds) {
    json.Number("pulse_seconds", static_cast<float>(*simulation.pulseSeconds));
  } else {
    json.Null("pulse_seconds");
  }
  if (check.expectedPulseSeconds) {
    // As the expected pulse's line shows it, like the design's own JSON.
    json.Number("expected_pulse_seconds",
                ShownFigure(*check.expectedPulseSeconds, FigureForm::kSeconds));
  } else {
    json.Null("expected_pulse_seconds");
  }
  json.BeginArray("transistors");
  for (std::size_t index = 0; index < simulation.transistors.size(); ++index) {
    const TransistorPeaks& peaks = simulation.transistors[index];
    json.BeginObject();
    json.String("name", TransistorName(index));
    json.String("part", SimulatedPart(result, simulation));
    json.Number("collector_emitter_peak_volts", static_cast<float>(peaks.collectorEmitterVolts));
    json.Number("collector_base_peak_volts", static_cast<float>(peaks.collectorBaseVolts));
    json.Number("base_emitter_reverse_peak_volts",
                static_cast<float>(peaks.baseEmitterReverseVolts));
    json.Number("collector_peak_amperes", static_cast<float>(peaks.collectorAmperes));
    json.EndObject();
  }
  json.EndArray();
  json.BeginArray("resistors");
  for (const ResistorPower& resistor : simulation.resistors) {
    json.BeginObject();
    json.String("name", resistor.name);
    json.Number("rest_watts", static_cast<float>(resistor.restWatts));
    json.Number("peak_watts", static_cast<float>(resistor.peakWatts));
    if (const std::optional<double> rated = RatedWatts(check, resistor.name)) {
      json.Number("rated_watts", static_cast<float>(*rated));
    } else {
      json.Null("rated_watts");
    }
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace kelvoran
