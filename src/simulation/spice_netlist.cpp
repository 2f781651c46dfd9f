#include "simulation/spice_netlist.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "design/base_emitter_volts.h"
#include "design/design_check.h"
#include "design/transistor_data.h"

namespace kelvoran {

namespace {

constexpr std::string_view kDiodeModel =
    ".model D1N4148 D(IS=2.52n RS=0.568 N=1.752 CJO=4p M=0.4 TT=20n BV=100 IBV=100u)";

// The trigger: idle a little beyond the timing node's rest voltage, so the
// steering diode stays reverse-biased, and active a little past the emitter,
// so Q2 is held off; both levels for the NPN form, mirrored for PNP. It starts
// once the circuit has rested a tenth of the pulse and lasts a tenth of it.
constexpr double kTriggerIdleVolts = 2;
constexpr double kTriggerActiveVolts = -1;
constexpr double kTriggerShare = 0.1;
constexpr double kEdgeShare = 1e-3;
// The circuit rests from the start until the trigger.
constexpr double kRestShare = 0.9 * kTriggerShare;
// The simulation runs long enough for a pulse of twice its length, and in
// steps fine enough to place its end within 0.2 %.
constexpr double kRunShare = 2.1;
constexpr double kLargestStepShare = 2e-3;
// The output has settled after its rise this share of the pulse after the
// trigger's start: from then on its first fall ends the pulse, however early.
constexpr double kSettledShare = 1e-2;

// A number as the netlist writes it: up to seven significant digits.
std::string Number(double value) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.7g", value);
  return text.data();
}

// Joins the pieces of one line and ends it.
class Netlist {
 public:
  template <typename... Pieces>
  void Line(const Pieces&... pieces) {
    (Append(pieces), ...);
    text_ += '\n';
  }
  // Lines that end in a line break already.
  void Text(std::string_view lines) { text_ += lines; }
  std::string Take() { return std::move(text_); }

 private:
  void Append(std::string_view text) { text_ += text; }
  void Append(double value) { text_ += Number(value); }

  std::string text_;
};

// Real junctions break down in reverse past their rated Vebo, where the
// datasheet's breakdown current is 10 uA. The diode's saturation current is
// far below the junction's, so forward it takes none of the base current.
void AddBreakdownDiode(Netlist& net, std::string_view name, std::string_view base,
                       std::string_view emitter, std::string_view part, bool pnp) {
  // NPN: anode at the base, cathode at the emitter.
  if (pnp) {
    net.Line(name, emitter, " ", base, " DBE", part);
  } else {
    net.Line(name, base, " ", emitter, " DBE", part);
  }
}

void AddBreakdownModel(Netlist& net, std::string_view part, float emitterBaseVolts) {
  net.Line(".model DBE", part, " D(IS=1e-20 BV=", static_cast<double>(emitterBaseVolts),
           " IBV=10u)");
}

void AddBaseEmitterBreakdown(Netlist& net, std::string_view part, float emitterBaseVolts, bool pnp,
                             std::string_view base1, std::string_view base2) {
  net.Line("* the emitter-base junctions break down in reverse at the rated Vebo");
  AddBreakdownDiode(net, "DZ1 ", base1, "0", part, pnp);
  AddBreakdownDiode(net, "DZ2 ", base2, "0", part, pnp);
  AddBreakdownModel(net, part, emitterBaseVolts);
}

const TransistorData& ModelledTransistor(std::string_view part) {
  const TransistorData* transistor = TransistorDataOf(part);
  if (transistor == nullptr) {
    throw std::invalid_argument("no model card for transistor " + std::string(part));
  }
  return *transistor;
}

// An electrolytic C1 leaks, at worst, the check's figure at its working
// voltage: a resistance across it. Left as a comment unless asked for, so
// that whoever runs the netlist can put it in.
void AddWorstCaseLeakage(Netlist& net, double ohms, bool include) {
  net.Line("* C1's worst-case leakage",
           include ? "" : ": remove the '*' of the next line to include it");
  net.Line(include ? "" : "* ", "RLEAK c1 tn ", ohms);
}

const Finding* FindingOf(const DesignCheck& check, FindingKind kind) {
  const auto found = std::ranges::find(check.findings(), kind, &Finding::kind);
  return found != check.findings().end() ? &*found : nullptr;
}

// The collectors' greatest current (negative for PNP, where it flows out of
// the collector), Q1's reverse base-emitter peak, and each resistor's power
// at rest (just before the trigger) and at its peak; `.save` keeps the node
// voltages for the waveforms as well.
void AddCurrentAndPowerMeasures(Netlist& net, bool pnp, double restSeconds,
                                std::span<const std::string_view> resistors) {
  std::string saved = "all @q1[ic] @q2[ic]";
  for (std::string_view resistor : resistors) saved.append(" @").append(resistor).append("[p]");
  net.Line(".save ", saved);
  for (std::string_view transistor : {"q1", "q2"}) {
    net.Line(".meas tran ", transistor, "_ic_peak ", pnp ? "MIN" : "MAX", " @", transistor, "[ic]");
  }
  net.Line(".meas tran q1_be_reverse_peak MAX par('", pnp ? "v(b1)" : "-v(b1)", "')");
  for (std::string_view resistor : resistors) {
    net.Line(".meas tran ", resistor, "_rest_power FIND @", resistor, "[p] AT=", restSeconds);
    net.Line(".meas tran ", resistor, "_peak_power MAX @", resistor, "[p]");
  }
}

// v(plus) - v(minus) as ngspice writes it; an empty node is ground.
std::string Difference(std::string_view plus, std::string_view minus) {
  std::string expression;
  if (!plus.empty()) expression.append("v(").append(plus).append(")");
  if (!minus.empty()) expression.append("-v(").append(minus).append(")");
  return expression;
}

}  // namespace

double TriggerStartSeconds(const MonostableDesign& design) {
  return kTriggerShare * design.pulseSeconds;
}

std::string SpiceNumber(double value) {
  return Number(value);
}

std::string SupplySourceValue(const MonostableDesign& design) {
  const double sign = IsPnp(design) ? -1 : 1;
  std::string value = "DC ";
  return value.append(Number(sign * design.supplyVolts));
}

std::string TriggerSourceValue(const MonostableDesign& design) {
  const double sign = IsPnp(design) ? -1 : 1;
  const double pulse = design.pulseSeconds;
  const double width = kTriggerShare * pulse;
  const double edge = kEdgeShare * pulse;
  std::string value = "PULSE(";
  for (double figure :
       {sign * kTriggerIdleVolts, sign * kTriggerActiveVolts, width, edge, edge, width}) {
    value.append(Number(figure)).append(" ");
  }
  return value.append(Number(1000 * pulse)).append(")");
}

std::string TransistorModelName(std::string_view part) {
  std::string name = "Q";
  return name.append(part);
}

std::string TransistorWithBreakdownName(std::string_view part) {
  return TransistorModelName(part) + "_BV";
}

std::string TransistorWithBreakdown(std::string_view part, bool pnp) {
  const TransistorData& transistor = ModelledTransistor(part);
  Netlist net;
  net.Line(".subckt ", TransistorWithBreakdownName(transistor.part), " c b e");
  net.Line("Q1 c b e ", TransistorModelName(transistor.part));
  AddBreakdownDiode(net, "DZ ", "b", "e", transistor.part, pnp);
  net.Line(".ends");
  AddBreakdownModel(net, transistor.part, transistor.emitterBaseVolts);
  return net.Take();
}

std::string ModelCards(std::string_view transistorPart, bool pnp) {
  const TransistorData& transistor = ModelledTransistor(transistorPart);
  Netlist net;
  net.Line(".model ", TransistorModelName(transistor.part), " ", pnp ? "PNP" : "NPN", "(");
  net.Line("+ ", transistor.modelParameters);
  net.Line("+ vce_max=", static_cast<double>(transistor.collectorEmitterVolts),
           " vbc_max=", static_cast<double>(transistor.collectorBaseVolts),
           " vbe_max=", static_cast<double>(transistor.emitterBaseVolts),
           " ic_max=", static_cast<double>(transistor.collectorAmperes), ")");
  net.Line(kDiodeModel);
  return net.Take();
}

std::string PulseAnalysis(const MonostableDesign& design, std::string_view outputNode) {
  const bool pnp = IsPnp(design);
  const double sign = pnp ? -1 : 1;
  const double pulse = design.pulseSeconds;
  const double width = kTriggerShare * pulse;
  const double edge = kEdgeShare * pulse;
  Netlist net;
  // Gear integration: the trapezoidal rule rings on the fast switching edges
  // and reports peaks the circuit does not reach. The absolute tolerances
  // (1 nA, 100 uV) let ngspice step the diodes' switching hours into a long
  // run, where the default ones ask for steps too small for the time's own
  // precision; they move the pulse by under 0.1 %.
  net.Line(".option warn=1 method=gear abstol=1e-9 vntol=1e-4");
  net.Line(".tran ", edge, " ", SimulatedSeconds(design), " 0 ", kLargestStepShare * pulse);
  // The output rests at the emitter and swings to about half the supply.
  const double halfSwing = sign * (design.supplyVolts + kEstimateBaseEmitterVolts) / 4;
  const std::string output = "v(" + std::string(outputNode) + ")";
  // The pulse ends at the output's first return once it has settled, even
  // while the trigger still holds: a circuit that does not time shows so.
  net.Line(".meas tran pulse_width TRIG ", output, " VAL=", halfSwing, pnp ? " FALL=1" : " RISE=1",
           " TARG ", output, " VAL=", halfSwing, " TD=", width + kSettledShare * pulse,
           pnp ? " RISE=1" : " FALL=1");
  return net.Take();
}

double SimulatedSeconds(const MonostableDesign& design) {
  return kRunShare * design.pulseSeconds;
}

std::string SpiceNetlist(const DesignResult& result, NetlistOptions options) {
  const MonostableDesign& design = result.design;
  const DesignCheck& check = result.check;
  const std::string_view partName =
      options.asAdvised ? check.advice.transistorPart : std::string_view(design.transistorPart);
  const TransistorData* transistor = TransistorDataOf(partName);
  if (transistor == nullptr) {
    throw std::invalid_argument("no model card for transistor " + design.transistorPart);
  }
  const bool pnp = IsPnp(design);
  const double sign = pnp ? -1 : 1;
  const bool remedy = options.asAdvised && check.advice.baseRemedy();

  const double volts = design.supplyVolts;
  const double pulse = design.pulseSeconds;
  const double collectorOhms = design.standardCollectorResistor;
  const double timingOhms = design.standardTimingResistor;
  const double farads = design.timingCapacitor;

  const std::string_view part = transistor->part;
  const double baseEmitterOhms = check.advice.baseEmitterOhms;
  Netlist net;
  net.Line("* kelvoran: ", pnp ? "PNP" : "NPN", " monostable, supply ", sign * volts, " V, pulse ",
           pulse, " s, ", part, ", ",
           options.asAdvised ? "as the design check advises" : "as the schematic draws it");
  if (remedy) {
    net.Line("* with ", check.advice.baseDiodePart, " in series with Q2's base and ",
             baseEmitterOhms, " ohms from Q2's base to its emitter");
  }
  if (options.asAdvised && check.willTime()) {
    net.Line("* expected pulse ", static_cast<double>(*check.expectedPulseSeconds), " s");
  } else if (options.asAdvised) {
    net.Line("* the design check expects no pulse to rely on");
  }
  net.Line("VCC vcc 0 ", SupplySourceValue(design));
  net.Line("R1 vcc c1 ", collectorOhms);
  net.Line("R3 vcc c2 ", collectorOhms);
  net.Line("R4 c2 b1 ", collectorOhms);
  net.Line("R2 vcc tn ", timingOhms);
  net.Line("C1 c1 tn ", farads);
  net.Line("Q1 c1 b1 0 Q", part);
  // Without the remedy Q2's base is the timing node itself.
  const std::string_view base2 = remedy ? "b2" : "tn";
  if (remedy) {
    // The diode's anode towards the timing node in the NPN form.
    net.Line(pnp ? "DB b2 tn D1N4148" : "DB tn b2 D1N4148");
    net.Line("RBE b2 0 ", baseEmitterOhms);
  }
  net.Line("Q2 c2 ", base2, " 0 Q", part);
  net.Line("* trigger at the timing node through a steering diode");
  net.Line(pnp ? "DT trig tn D1N4148" : "DT tn trig D1N4148");
  net.Line("VT trig 0 ", TriggerSourceValue(design));

  if (options.junctionBreakdown) {
    AddBaseEmitterBreakdown(net, part, transistor->emitterBaseVolts, pnp, "b1", base2);
  }
  const Finding* leakage = FindingOf(check, FindingKind::kElectrolyticLeakage);
  const Finding* working = FindingOf(check, FindingKind::kCapacitorVoltage);
  if (leakage != nullptr && working != nullptr) {
    AddWorstCaseLeakage(net, working->figures[0] / leakage->figures[1], options.worstCaseLeakage);
  }

  net.Text(ModelCards(part, pnp));
  net.Text(PulseAnalysis(design, "c2"));
  struct Peak {
    std::string_view name;
    std::string_view high;  // the node that is the more positive in the NPN form
    std::string_view low;   // empty for ground
  };
  const std::array<Peak, 5> peaks{{
      {"q1_ce_peak", "c1", ""},
      {"q1_cb_peak", "c1", "b1"},
      {"q2_ce_peak", "c2", ""},
      {"q2_cb_peak", "c2", base2},
      {"q2_be_reverse_peak", "", base2},
  }};
  for (const Peak& peak : peaks) {
    const std::string magnitude =
        pnp ? Difference(peak.low, peak.high) : Difference(peak.high, peak.low);
    net.Line(".meas tran ", peak.name, " MAX par('", magnitude, "')");
  }
  constexpr std::array<std::string_view, 5> kResistors{"r1", "r2", "r3", "r4", "rbe"};
  AddCurrentAndPowerMeasures(net, pnp, kRestShare * pulse,
                             std::span(kResistors).first(remedy ? 5 : 4));
  net.Line(".end");
  return net.Take();
}

}  // namespace kelvoran
