#include "design/spice_netlist.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "design/design_check.h"
#include "design/transistor_ratings.h"

namespace kelvoran {

namespace {

// Published Gummel-Poon parameters of each transistor the table chooses.
struct ModelCard {
  std::string_view part;
  std::string_view polarity;  // "NPN" or "PNP"
  std::string_view parameters;
};

constexpr std::array<ModelCard, 6> kModelCards{{
    {"2N918", "NPN",
     "IS=5.08E-15 NF=1.0 BF=104 VAF=70 IKF=3.0E-02 ISE=4.88E-12 NE=2.0 BR=4 NR=1.0\n"
     "+ VAR=12 XTB=1.5 RE=1.8E+01 RB=7.3E+01 RC=7.3E+00 CJE=2.4E-12 CJC=3.0E-12\n"
     "+ TF=2.3E-10 TR=2.1E-08"},
    {"2N5089", "NPN",
     "IS=5.911f XTI=3 EG=1.11 VAF=62.37 BF=1.434K NE=1.421 ISE=5.911f IKF=15.4m\n"
     "+ XTB=1.5 BR=1.262 NC=2 ISC=0 IKR=0 RC=1.61 CJC=4.017p MJC=.3174 VJC=.75 FC=.5\n"
     "+ CJE=4.973p MJE=.4146 VJE=.75 TR=4.671n TF=822.3p ITF=.35 VTF=4 XTF=7 RB=10"},
    {"2N3904", "NPN",
     "IS=6.734f XTI=3 EG=1.11 VAF=74.03 BF=416.4 NE=1.259 ISE=6.734f IKF=66.78m\n"
     "+ XTB=1.5 BR=.7371 NC=2 ISC=0 IKR=0 RC=1 CJC=3.638p MJC=.3085 VJC=.75 FC=.5\n"
     "+ CJE=4.493p MJE=.2593 VJE=.75 TR=239.5n TF=301.2p ITF=.4 VTF=4 XTF=2 RB=10"},
    {"MPSA56", "PNP",
     "IS=50.7F NF=1 BF=208 VAF=161 IKF=.4 ISE=28.1P NE=2 BR=4 NR=1 VAR=16 IKR=.6\n"
     "+ RE=.103 RB=.412 RC=41.2M XTB=1.5 CJE=96.7P VJE=1.1 MJE=.5 CJC=34.3P VJC=.3\n"
     "+ MJC=.3 TF=978P TR=679N"},
    {"2N5087", "PNP",
     "IS=6.734f XTI=3 EG=1.11 VAF=45.7 BF=254.1 NE=1.741 ISE=6.734f IKF=.1962\n"
     "+ XTB=1.5 BR=2.683 NC=2 ISC=0 IKR=0 RC=1.67 CJC=6.2p MJC=.301 VJC=.75 FC=.5\n"
     "+ CJE=7.5p MJE=.2861 VJE=.75 TR=10.1n TF=467.8p ITF=.17 VTF=5 XTF=8 RB=10"},
    {"2N3906", "PNP",
     "IS=1.41f XTI=3 EG=1.11 VAF=18.7 BF=180.7 NE=1.5 ISE=0 IKF=80m XTB=1.5\n"
     "+ BR=4.977 NC=2 ISC=0 IKR=0 RC=2.5 CJC=9.728p MJC=.5776 VJC=.75 FC=.5\n"
     "+ CJE=8.063p MJE=.3677 VJE=.75 TR=33.42n TF=179.3p ITF=.4 VTF=4 XTF=6 RB=10"},
}};

constexpr std::string_view kDiodeModel =
    ".model D1N4148 D(IS=2.52n RS=0.568 N=1.752 CJO=4p M=0.4 TT=20n BV=100 IBV=100u)";

constexpr double kRemedyBaseEmitterOhms = 22000;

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

const ModelCard* ModelCardOf(std::string_view part) {
  const auto* card = std::ranges::find(kModelCards, part, &ModelCard::part);
  return card != kModelCards.end() ? card : nullptr;
}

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
  std::string Take() { return std::move(text_); }

 private:
  void Append(std::string_view text) { text_ += text; }
  void Append(double value) { text_ += Number(value); }

  std::string text_;
};

// Real junctions break down in reverse past their rated Vebo, where the
// datasheet's breakdown current is 10 uA. The diode's saturation current is
// far below the junction's, so forward it takes none of the base current.
void AddBaseEmitterBreakdown(Netlist& net, std::string_view part, float emitterBaseVolts, bool pnp,
                             std::string_view base1, std::string_view base2) {
  net.Line("* the emitter-base junctions break down in reverse at the rated Vebo");
  for (const auto& [name, base] : {std::pair{"DZ1 ", base1}, std::pair{"DZ2 ", base2}}) {
    // NPN: anode at the base, cathode at the emitter (ground).
    if (pnp) {
      net.Line(name, "0 ", base, " DBE", part);
    } else {
      net.Line(name, base, " 0 DBE", part);
    }
  }
  net.Line(".model DBE", part, " D(IS=1e-20 BV=", static_cast<double>(emitterBaseVolts),
           " IBV=10u)");
}

// An electrolytic C1 leaks, at worst, 0.01 x C x V microamperes at V volts: a
// resistance of 100 / C ohms across it. Left as a comment unless asked for,
// so that whoever runs the netlist can put it in.
void AddWorstCaseLeakage(Netlist& net, double farads, bool include) {
  constexpr double kLeakageOhmFarads = 100;
  net.Line("* C1's worst-case leakage, 0.01 x C x V uA",
           include ? "" : ": remove the '*' of the next line to include it");
  net.Line(include ? "" : "* ", "RLEAK c1 tn ", kLeakageOhmFarads / farads);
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

bool Gives(const DesignCheck& check, FindingKind kind) {
  return std::ranges::any_of(check.findings(),
                             [&](const Finding& finding) { return finding.kind == kind; });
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

std::string SpiceNetlist(const MonostableDesign& design, NetlistOptions options) {
  const ModelCard* card = ModelCardOf(design.transistorPart);
  const TransistorRatings* ratings = RatingsOf(design.transistorPart);
  if (card == nullptr || ratings == nullptr) {
    throw std::invalid_argument("no model card for transistor " + design.transistorPart);
  }
  const bool pnp = design.isPnp == 1;
  const double sign = pnp ? -1 : 1;
  const DesignCheck check = CheckDesign(design);
  const bool remedy = options.fitBaseRemedy && check.baseRemedyAdvised;

  const double volts = design.supplyVolts;
  const double pulse = design.pulseSeconds;
  const double collectorOhms = design.standardCollectorResistor;
  const double timingOhms = design.standardTimingResistor;
  const double farads = design.timingCapacitor;

  const std::string_view part = card->part;
  Netlist net;
  net.Line("* kelvoran: ", pnp ? "PNP" : "NPN", " monostable, supply ", sign * volts, " V, pulse ",
           pulse, " s, ", part, ", ",
           remedy ? "with Q2's base diode and 22K" : "as the schematic draws it");
  net.Line("* expected pulse with these parts ", static_cast<double>(check.expectedPulseSeconds),
           " s");
  net.Line("VCC vcc 0 DC ", sign * volts);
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
    net.Line("RBE b2 0 ", kRemedyBaseEmitterOhms);
  }
  net.Line("Q2 c2 ", base2, " 0 Q", part);
  net.Line("* trigger at the timing node through a steering diode");
  net.Line(pnp ? "DT trig tn D1N4148" : "DT tn trig D1N4148");
  const double width = kTriggerShare * pulse;
  const double edge = kEdgeShare * pulse;
  net.Line("VT trig 0 PULSE(", sign * kTriggerIdleVolts, " ", sign * kTriggerActiveVolts, " ",
           width, " ", edge, " ", edge, " ", width, " ", 1000 * pulse, ")");

  if (options.junctionBreakdown) {
    AddBaseEmitterBreakdown(net, part, ratings->emitterBaseVolts, pnp, "b1", base2);
  }
  if (Gives(check, FindingKind::kElectrolyticLeakage)) {
    AddWorstCaseLeakage(net, farads, options.worstCaseLeakage);
  }

  net.Line(".model Q", part, " ", card->polarity, "(");
  net.Line("+ ", card->parameters);
  net.Line("+ vce_max=", static_cast<double>(ratings->collectorEmitterVolts),
           " vbc_max=", static_cast<double>(ratings->collectorBaseVolts),
           " vbe_max=", static_cast<double>(ratings->emitterBaseVolts), ")");
  net.Line(kDiodeModel);
  // Gear integration: the trapezoidal rule rings on the fast switching edges
  // and reports peaks the circuit does not reach.
  net.Line(".option warn=1 method=gear");
  net.Line(".tran ", edge, " ", kRunShare * pulse, " 0 ", kLargestStepShare * pulse);

  // The output rests at the emitter and swings to about half the supply.
  const double halfSwing = sign * (volts + 0.7) / 4;
  net.Line(".meas tran pulse_width TRIG v(c2) VAL=", halfSwing, pnp ? " FALL=1" : " RISE=1",
           " TARG v(c2) VAL=", halfSwing, pnp ? " RISE=1" : " FALL=1");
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
