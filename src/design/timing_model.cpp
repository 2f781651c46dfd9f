#include "design/timing_model.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "design/base_emitter_volts.h"

namespace kelvoran {

namespace {

// The 1N4148 in series with a conducting base-emitter junction at the
// currents of the timing node.
constexpr double kBaseRemedyRestVolts = 1.3;
constexpr double kSaturatedVolts = 0.05;
constexpr double kBaseDiodeFarads = 4e-12;

// a and b of the timing law, as simulated: without the remedy, and with it
// (b rises with the share of R2's current the resistor takes).
constexpr double kPlainSwingOffset = 0.75;
constexpr double kPlainThreshold = 0.65;
constexpr double kRemedySwingOffset = 1.45;
constexpr double kRemedyThreshold = 1.10;
constexpr double kRemedyThresholdPerShare = 0.8;

// A junction's forward voltage falls this much per kelvin. The threshold
// moves with Q2's base-emitter junction (and the base diode where it is
// fitted), the swing a little with Q1's: these are the shares of a junction's
// drift each follows, fitted to simulations from 0 to 70 C.
constexpr double kJunctionVoltsPerKelvin = -1.8e-3;
constexpr double kPlainThresholdJunctions = 0.7;
constexpr double kRemedyThresholdJunctions = 1.6;
constexpr double kSwingJunctions = 0.3;
// Hot, the 1N4148s at the timing node (the base diode and the trigger's
// steering diode) leak into it while they are reversed: each its saturation
// current, which grows about twentyfold from 27 to 70 C and counts once R2
// carries only microamperes. The law's fit holds their leakage at 27 C.
constexpr double kThermalVoltsPerKelvin = 8.617e-5;
constexpr double kBandGapVolts = 1.11;
constexpr double kCelsiusZeroKelvin = 273.15;
constexpr double kDiodeSaturationAmperes = 2.52e-9;
constexpr double kDiodeEmission = 1.752;
constexpr double kDiodeTemperatureExponent = 3;
constexpr double kLeakingDiodes = 2;

// The gain rises with temperature by (T / Tnom) to this power (the cards'
// XTB).
constexpr double kGainTemperatureExponent = 1.5;

constexpr std::array<double, 12> kE12{1.0, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3, 3.9, 4.7, 5.6, 6.8, 8.2};
constexpr double kLargestBaseEmitterOhms = 22e6;

}  // namespace

double TimingModel::RestVolts() const {
  return baseRemedy() ? kBaseRemedyRestVolts : kTimingLawBaseEmitterVolts;
}

double TimingModel::CapacitorVolts() const {
  return volts - RestVolts();
}

namespace {

// The law's a and b for a model.
struct LawOffsets {
  double swing;
  double threshold;
};

double DiodeSaturationAmperes(double celsius) {
  const double kelvin = celsius + kCelsiusZeroKelvin;
  const double ratio = kelvin / (TimingModel::kNominalCelsius + kCelsiusZeroKelvin);
  return kDiodeSaturationAmperes * std::pow(ratio, kDiodeTemperatureExponent / kDiodeEmission) *
         std::exp((ratio - 1) * kBandGapVolts / (kDiodeEmission * kThermalVoltsPerKelvin * kelvin));
}

// The volts the diodes' leakage adds to what R2 charges the node towards.
double LeakageVolts(const TimingModel& model) {
  const double extra =
      DiodeSaturationAmperes(model.celsius) - DiodeSaturationAmperes(TimingModel::kNominalCelsius);
  return kLeakingDiodes * extra * model.timingOhms;
}

LawOffsets OffsetsOf(const TimingModel& model) {
  const double drift = kJunctionVoltsPerKelvin * (model.celsius - TimingModel::kNominalCelsius);
  const double swingDrift = kSwingJunctions * drift;
  if (!model.baseRemedy()) {
    return {kPlainSwingOffset + swingDrift, kPlainThreshold + kPlainThresholdJunctions * drift};
  }
  const double share = kTimingLawBaseEmitterVolts * model.timingOhms /
                       (model.baseEmitterOhms * (model.volts - kBaseRemedyRestVolts));
  return {kRemedySwingOffset + swingDrift,
          kRemedyThreshold + kRemedyThresholdPerShare * share + kRemedyThresholdJunctions * drift};
}

// C1 with what Q2's junctions add to the timing node: through the base
// diode's own capacitance where the remedy is fitted.
double LoadedFarads(const TimingModel& model) {
  const double junctions = model.transistor->junctionFarads;
  if (!model.baseRemedy()) return model.timingFarads + junctions;
  return model.timingFarads + junctions * kBaseDiodeFarads / (junctions + kBaseDiodeFarads);
}

}  // namespace

namespace {

// Q2's junction as it conducts, and the base diode's drop at the current R2
// carries: at microamperes a third of a volt, at milliamperes over half; at
// most kBaseDiodeMostVolts, as Q2's base takes but part of a large current
// by the time it conducts.
constexpr double kBaseDiodeMostVolts = 0.6;

double BaseVoltsAt(const TimingModel& model, double nodeVolts) {
  const double drift = kJunctionVoltsPerKelvin * (model.celsius - TimingModel::kNominalCelsius);
  const double junction = kTimingLawBaseEmitterVolts + drift;
  if (!model.baseRemedy()) return junction;
  const double kelvin = model.celsius + kCelsiusZeroKelvin;
  const double amperes = (model.volts - nodeVolts) / model.timingOhms;
  return junction + std::min(kBaseDiodeMostVolts,
                             kDiodeEmission * kThermalVoltsPerKelvin * kelvin *
                                 std::log1p(amperes / DiodeSaturationAmperes(model.celsius)));
}

}  // namespace

double TimingModel::RestVoltsAtCurrent() const {
  return BaseVoltsAt(*this, RestVolts());
}

double TimingModel::CapacitorReverseVolts() const {
  return BaseVoltsAt(*this, OffsetsOf(*this).threshold) - kSaturatedVolts;
}

namespace {

// How the pulse starts where Q1 cannot take all that R1 and R2 ask of it. In
// C1's voltage x (timing node less Q1's collector) Q1 passes
// available x (1 + Vce / VAF) while out of saturation, so x relaxes towards
// kneeVolts through R1 and R2 until Q1 saturates at saturatedAt, or the
// timing node reaches Q2's threshold first at thresholdAt.
struct Q1Start {
  double startAt;      // x as the pulse starts
  double saturatedAt;  // Q1 saturates
  double thresholdAt;  // the node reaches Q2's threshold while Q1 is not saturated
  double kneeVolts;
  double timeConstant;
};

Q1Start Q1StartOf(const TimingModel& model, const LawOffsets& law) {
  const double volts = model.volts;
  const double available = model.Q1AvailableAmperes();
  const double conductance = available / model.transistor->earlyVolts + 1 / model.collectorOhms;
  const double amperes = available * (1 + volts / model.transistor->earlyVolts);
  const double loaded = 1 + conductance * model.timingOhms;
  return {law.swing - volts - kSaturatedVolts,
          (volts - kSaturatedVolts) * loaded - model.timingOhms * amperes,
          (amperes - (volts - law.threshold) * loaded / model.timingOhms) / conductance,
          amperes / conductance, LoadedFarads(model) * loaded / conductance};
}

}  // namespace

double TimingModel::PulseSeconds() const {
  const LawOffsets law = OffsetsOf(*this);
  const double leak = LeakageVolts(*this);
  const double timeConstant = timingOhms * LoadedFarads(*this);
  const double saturatedSeconds =
      timeConstant * std::log((2 * volts - law.swing + leak) / (volts - law.threshold + leak));
  if (!Q1Limited()) return saturatedSeconds;
  const Q1Start start = Q1StartOf(*this, law);
  if (start.thresholdAt <= start.startAt) return 0;
  const auto limitedUntil = [&](double reached) {
    return start.timeConstant *
           std::log((start.kneeVolts - start.startAt) / (start.kneeVolts - reached));
  };
  if (start.thresholdAt <= start.saturatedAt) return limitedUntil(start.thresholdAt);
  // Then saturated: the node at x above Q1's collector charges towards the
  // rail through R2 alone.
  return limitedUntil(start.saturatedAt) +
         timeConstant * std::log((volts + leak - kSaturatedVolts - start.saturatedAt) /
                                 (volts - law.threshold + leak));
}

double TimingModel::GainShare() const {
  return std::pow((celsius + kCelsiusZeroKelvin) / (kNominalCelsius + kCelsiusZeroKelvin),
                  kGainTemperatureExponent);
}

bool TimingModel::Q1Limited() const {
  if (!(collectorOhms > 0)) return false;
  const Q1Start start = Q1StartOf(*this, OffsetsOf(*this));
  return start.saturatedAt > start.startAt;
}

double TimingModel::TimingResistorPulseJoules() const {
  const LawOffsets law = OffsetsOf(*this);
  const double timeConstant = timingOhms * LoadedFarads(*this);
  // R2's voltage falls exponentially from startVolts for the seconds given.
  const auto joules = [&](double startVolts, double decaySeconds, double seconds) {
    return startVolts * startVolts / timingOhms * decaySeconds / 2 *
           (1 - std::exp(-2 * seconds / decaySeconds));
  };
  if (!Q1Limited()) return joules(2 * volts - law.swing, timeConstant, PulseSeconds());
  // Q1's collector starts above its emitter and the timing node with it: R2
  // carries only the current C1 takes, which Q1 passes, falling slowly until
  // Q1 saturates; then as in a pulse that starts there.
  const Q1Start start = Q1StartOf(*this, law);
  const double limitedStartVolts =
      timeConstant * (start.kneeVolts - start.startAt) / start.timeConstant;
  const double reached = std::min(start.saturatedAt, start.thresholdAt);
  const double limitedSeconds = start.timeConstant * std::log((start.kneeVolts - start.startAt) /
                                                              (start.kneeVolts - reached));
  const double limited = joules(limitedStartVolts, start.timeConstant, limitedSeconds);
  if (start.thresholdAt <= start.saturatedAt) return limited;
  return limited + joules(volts - kSaturatedVolts - start.saturatedAt, timeConstant,
                          PulseSeconds() - limitedSeconds);
}

double TimingModel::PulseSecondsWithLeakage(double leakageOhms, double collectorOhms,
                                            double thresholdShift) const {
  LawOffsets law = OffsetsOf(*this);
  law.threshold += thresholdShift;
  // At rest the leak pulls Q1's collector down through R1, so C1 throws the
  // node less far; during the pulse it pulls the node towards Q1's saturated
  // collector against R2.
  const double restAcross =
      (volts - law.swing) * leakageOhms / (leakageOhms + collectorOhms) + law.swing;
  const double start = law.swing - restAcross + kSaturatedVolts;
  const double theveninVolts = volts * leakageOhms / (leakageOhms + timingOhms);
  const double theveninOhms = timingOhms * leakageOhms / (leakageOhms + timingOhms);
  if (theveninVolts <= law.threshold * 1.02) return 0;
  const double seconds = theveninOhms * LoadedFarads(*this) *
                         std::log((theveninVolts - start) / (theveninVolts - law.threshold));
  if (!Q1Limited()) return seconds;
  // A start out of saturation lengthens the leaking pulse as it does the
  // whole one.
  TimingModel saturated = *this;
  saturated.collectorOhms = 0;
  return seconds * PulseSeconds() / saturated.PulseSeconds();
}

double TimingModel::BaseAmperes() const {
  const double fromTimingResistor = (volts - RestVolts()) / timingOhms;
  const double intoResistor = baseRemedy() ? kTimingLawBaseEmitterVolts / baseEmitterOhms : 0;
  return fromTimingResistor - intoResistor;
}

double TimingModel::NeededBaseAmperes(double collectorOhms) const {
  const double collectorAmperes = (volts - kSaturatedVolts) / collectorOhms;
  const TransistorData& part = *transistor;
  return collectorAmperes / part.forwardBeta +
         part.leakageAmperes *
             std::pow(collectorAmperes / part.saturationAmperes, 1 / part.leakageEmission);
}

double TimingModel::Q1PeakAmperes() const {
  const LawOffsets law = OffsetsOf(*this);
  return volts / collectorOhms + (2 * volts - law.swing) / timingOhms;
}

double TimingModel::Q1AvailableAmperes() const {
  // R3 and R4 in series feed Q1's base while Q2 is off. The model's base
  // current is Is' / gain plus the recombination current, Is' the current
  // the junction injects, of which the collector gets Is' / qb: qb rises past
  // the knee current.
  const TransistorData& part = *transistor;
  const double base = (volts - kTimingLawBaseEmitterVolts) / (2 * collectorOhms);
  const double gain = part.forwardBeta * GainShare();
  const auto baseFor = [&](double injected) {
    return injected / gain + part.leakageAmperes * std::pow(injected / part.saturationAmperes,
                                                            1 / part.leakageEmission);
  };
  double low = 0;
  double high = gain * base;
  for (int step = 0; step < 60; ++step) {
    const double middle = (low + high) / 2;
    (baseFor(middle) < base ? low : high) = middle;
  }
  const double qb = (1 + std::sqrt(1 + 4 * low / part.kneeAmperes)) / 2;
  return low / qb;
}

double AdvisedBaseEmitterOhms(double volts, double timingOhms) {
  const double ideal = kTimingLawBaseEmitterVolts * timingOhms /
                       (TimingModel::kBaseEmitterShare * (volts - kBaseRemedyRestVolts));
  const double decade = std::pow(10.0, std::floor(std::log10(ideal)));
  double nearest = 10 * decade;
  for (double step : kE12) {
    if (std::fabs(std::log(ideal / (step * decade))) < std::fabs(std::log(ideal / nearest))) {
      nearest = step * decade;
    }
  }
  return std::min(nearest, kLargestBaseEmitterOhms);
}

}  // namespace kelvoran
