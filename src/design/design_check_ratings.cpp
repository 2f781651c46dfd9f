// The design check's advice and the findings of the parts' ratings.
#include <algorithm>
#include <array>

#include "design/base_emitter_volts.h"
#include "design/design_check_parts.h"
#include "design/resistor_power_ratings.h"

namespace kelvoran::design_check {

namespace {

// Q2's base goes this far below its emitter when the pulse starts, as drawn.
constexpr double kBaseSwingDropVolts = 0.72;
// The swing's spread between parts: a base this close to its rating may
// reach it.
constexpr double kEmitterBaseSpreadVolts = 0.03;
// With the remedy Q2's base is reversed only by what the base diode's own
// capacitance couples in as the pulse starts, which has gone by the time
// Q2's collector peaks.
constexpr double kRemedyReverseVolts = 0.3;

// Peaks above this share of a rating leave no margin.
constexpr double kRatingMargin = 0.9;
// The remedy is left out where it would leave Q2 less than this share of
// the base current the model says it needs.
constexpr double kRemedyBaseCurrentMargin = 1.1;
constexpr double kMildBreakdownShare = 1.3;

// R2 sees the supply less the timing node's rest, and a little more for the
// spread of parts.
constexpr double kResistorRestMarginVolts = 0.02;
// A resistor heats to its average power over a pulse longer than this; over
// a shorter one it heats as the pulse's energy spread over this would.
constexpr double kResistorThermalSeconds = 1;

// Under the shortest pulse a part times, the switching rings: the collectors
// overshoot the supply by up to this. A circuit that times does not.
constexpr double kSwitchingOvershoot = 1.12;

float RatedShare(float ratedVolts) {
  return static_cast<float>(kRatingMargin * ratedVolts);
}

// The collector-emitter and collector-base peaks of both transistors.
struct VoltagePeaks {
  std::array<float, 2> q1;
  std::array<float, 2> q2;
};

VoltagePeaks PeaksOf(double volts, double pulseSeconds, const TransistorData& part,
                     bool baseRemedy) {
  const double overshoot = pulseSeconds < part.shortestTimedSeconds ? kSwitchingOvershoot : 1;
  const double q1 = overshoot * volts;
  const double q2CollectorEmitter = overshoot * (volts + kEstimateBaseEmitterVolts) / 2;
  const double baseBelowEmitter = baseRemedy ? kRemedyReverseVolts : volts - kBaseSwingDropVolts;
  return {{static_cast<float>(q1), static_cast<float>(q1)},
          {static_cast<float>(q2CollectorEmitter),
           static_cast<float>(q2CollectorEmitter + baseBelowEmitter)}};
}

// The remedy holds Q2's base only where the circuit can time with it: faster
// than that it would only lengthen the pulse.
bool NeedsBaseRemedy(double volts, double pulseSeconds, const TransistorData& part) {
  return ExceedsEmitterBaseRating(volts, part) && pulseSeconds >= part.shortestTimedSeconds;
}

bool ExceedsVoltageRatings(const std::array<float, 2>& peaks, const TransistorData& part) {
  return peaks[0] > RatedShare(part.collectorEmitterVolts) ||
         peaks[1] > RatedShare(part.collectorBaseVolts);
}

bool ExceedsAnyVoltageRating(double volts, double pulseSeconds, const TransistorData& part) {
  const VoltagePeaks peaks =
      PeaksOf(volts, pulseSeconds, part, NeedsBaseRemedy(volts, pulseSeconds, part));
  return ExceedsVoltageRatings(peaks.q1, part) || ExceedsVoltageRatings(peaks.q2, part);
}

}  // namespace

bool ExceedsEmitterBaseRating(double volts, const TransistorData& part) {
  return volts - kBaseSwingDropVolts > part.emitterBaseVolts - kEmitterBaseSpreadVolts;
}

bool BreaksDownMildly(double volts, const TransistorData& part) {
  return volts - kBaseSwingDropVolts <= kMildBreakdownShare * part.emitterBaseVolts;
}

float ResistorRatingFor(float watts) {
  return SufficientRating(kResistorPowerRatings, watts, &ResistorPowerRating::watts);
}

float TimingResistorWatts(const TimingModel& model) {
  const double resistorVolts = model.volts - model.RestVoltsAtCurrent() + kResistorRestMarginVolts;
  return static_cast<float>(resistorVolts * resistorVolts / model.timingOhms);
}

float TimingResistorPulseWatts(const TimingModel& model) {
  return static_cast<float>(model.TimingResistorPulseJoules() /
                            std::max(model.PulseSeconds(), kResistorThermalSeconds));
}

float TimingResistorHeatingWatts(const TimingModel& model) {
  return std::max(TimingResistorWatts(model), TimingResistorPulseWatts(model));
}

TransistorAdvice AdviseTransistor(double volts, double pulseSeconds, const TransistorData& chosen) {
  TransistorAdvice advice{&chosen, false, {}};
  const VoltagePeaks peaks =
      PeaksOf(volts, pulseSeconds, chosen, NeedsBaseRemedy(volts, pulseSeconds, chosen));
  const bool q1 = ExceedsVoltageRatings(peaks.q1, chosen);
  const bool q2 = ExceedsVoltageRatings(peaks.q2, chosen);
  if (!q1 && !q2) return advice;
  const TransistorData& higher = HigherVoltageTransistor(chosen.pnp);
  advice.replaced = !ExceedsAnyVoltageRating(volts, pulseSeconds, higher);
  if (advice.replaced) advice.part = &higher;
  const std::array<float, 2> ratings{chosen.collectorEmitterVolts, chosen.collectorBaseVolts};
  if (q1)
    advice.findings.push_back({FindingKind::kQ1VoltagePeaks, peaks.q1, ratings, !advice.replaced});
  if (q2)
    advice.findings.push_back({FindingKind::kQ2VoltagePeaks, peaks.q2, ratings, !advice.replaced});
  return advice;
}

AdvisedCircuit AdviseCircuit(const MonostableDesign& design, const TransistorData& part) {
  const double volts = design.supplyVolts;
  const double pulseSeconds = design.pulseSeconds;
  const double timingOhms = design.standardTimingResistor;
  const double collectorOhms = design.standardCollectorResistor;
  const double baseEmitterOhms = AdvisedBaseEmitterOhms(volts, timingOhms);
  TimingModel plain{volts, timingOhms, design.timingCapacitor, &part, 0};
  plain.collectorOhms = collectorOhms;
  TimingModel remedied = plain;
  remedied.baseEmitterOhms = baseEmitterOhms;
  const double neededAmperes = plain.NeededBaseAmperes(collectorOhms);
  // The remedy's diode and resistor take base current. Where the junction
  // breaks down only a little, a circuit they would starve gets no remedy:
  // it times neither way, but as drawn its junction at least breaks down
  // little.
  const bool remedyStarves = NeedsBaseRemedy(volts, pulseSeconds, part) &&
                             BreaksDownMildly(volts, part) &&
                             remedied.BaseAmperes() < kRemedyBaseCurrentMargin * neededAmperes;
  const bool baseRemedy = NeedsBaseRemedy(volts, pulseSeconds, part) && !remedyStarves;
  const TimingModel& model = baseRemedy ? remedied : plain;
  return {volts,
          pulseSeconds,
          collectorOhms,
          &part,
          baseRemedy,
          remedyStarves,
          baseRemedy ? baseEmitterOhms : 0,
          model,
          model.BaseAmperes(),
          neededAmperes};
}

std::vector<Finding> RatingFindings(const AdvisedCircuit& circuit, bool willTime) {
  const TransistorData& part = *circuit.part;
  const TimingModel& model = circuit.model;
  std::vector<Finding> findings;
  if (ExceedsEmitterBaseRating(circuit.volts, part)) {
    findings.push_back({FindingKind::kBaseEmitterReverse,
                        {static_cast<float>(circuit.volts - kBaseSwingDropVolts), 0},
                        {part.emitterBaseVolts, 0},
                        !circuit.baseRemedy});
  }
  // As the pulse starts Q1 takes R1's current and R2's through C1, as much
  // of it as its base lets it. Where Q2's junction breaks down a little, C1
  // also discharges through it, by a few milliamperes in simulation: too
  // little and too dependent on the part to state. A circuit that does not
  // time has no such start: what a trigger drives through it is the
  // trigger's.
  const double q1Amperes = std::min(
      model.Q1PeakAmperes(), model.Q1AvailableAmperes() * (1 + circuit.volts / part.earlyVolts));
  if (willTime && q1Amperes > part.collectorAmperes) {
    findings.push_back({FindingKind::kCollectorCurrent,
                        {static_cast<float>(q1Amperes), 0},
                        {part.collectorAmperes, 0}});
  }
  // R2's rating takes the heat of its pulse where that is the more.
  const float restWatts = TimingResistorWatts(model);
  const float pulseWatts = TimingResistorPulseWatts(model);
  const float watts = std::max(restWatts, pulseWatts);
  if (watts > kResistorPowerRatings.front().watts) {
    const float rating = ResistorRatingFor(watts);
    if (pulseWatts > restWatts) {
      findings.push_back({FindingKind::kTimingResistorPulsePower,
                          {pulseWatts, restWatts},
                          {rating, 0},
                          rating == 0});
    } else {
      findings.push_back(
          {FindingKind::kTimingResistorPower, {restWatts, 0}, {rating, 0}, rating == 0});
    }
  }
  return findings;
}

}  // namespace kelvoran::design_check
