#pragma once

// The parts the design check is made of: the advice and the ratings, the
// timing, and C1. Only the check's own files include this.

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "design/design_check.h"
#include "design/series_values.h"
#include "design/timing_model.h"
#include "design/transistor_data.h"
#include "design_record/monostable_design.h"

namespace kelvoran::design_check {

// Below this supply the timing law lies 1-2 % off.
inline constexpr double kLawSureFromVolts = 6;
// Below this the switching sets part of the pulse: the collectors ring, a
// closer R2 gains less than the switching moves, and there is no band.
inline constexpr float kShortPulseSeconds = 1e-5f;
// The diode of the base remedy.
inline constexpr std::string_view kBaseDiode = "1N4148";

// The first of the common ratings, smallest first, that takes the value; 0
// where none does.
template <typename Ratings, typename Projection = std::identity>
float SufficientRating(const Ratings& ratings, float value, Projection rated = {}) {
  const auto found = std::ranges::find_if(
      ratings, [&](const auto& rating) { return value <= std::invoke(rated, rating); });
  return found != std::ranges::end(ratings) ? std::invoke(rated, *found) : 0;
}

// The part to build Q1 and Q2 with, and the voltage findings of the chosen
// part that made it so.
struct TransistorAdvice {
  const TransistorData* part;
  bool replaced = false;
  std::vector<Finding> findings;
};

// The circuit as the check advises building it, and how it rests and times.
struct AdvisedCircuit {
  double volts;
  double pulseSeconds;
  double collectorOhms;
  const TransistorData* part;
  // The base remedy is fitted; or it would be needed but would starve Q2,
  // so the circuit goes without it.
  bool baseRemedy;
  bool remedyStarves;
  double baseEmitterOhms;  // what the remedy fits, 0 without it
  TimingModel model;
  // The base current R2 leaves Q2 at rest in the circuit as advised, and
  // what Q2 needs to hold its collector current.
  double restBaseAmperes;
  double neededBaseAmperes;
};

// Ratings: the part the circuit needs, the base remedy, and the findings of
// the parts' ratings (Q2's base, Q1's collector current, R2's power).
TransistorAdvice AdviseTransistor(double volts, double pulseSeconds, const TransistorData& chosen);
AdvisedCircuit AdviseCircuit(const MonostableDesign& design, const TransistorData& part);
std::vector<Finding> RatingFindings(const AdvisedCircuit& circuit, bool willTime);
// Q2's base is thrown past the part's emitter-base rating (give or take the
// spread of parts); and only so little that the circuit as drawn still
// times.
bool ExceedsEmitterBaseRating(double volts, const TransistorData& part);
bool BreaksDownMildly(double volts, const TransistorData& part);
// The first of the common resistor ratings that takes the watts; 0 where
// none does.
float ResistorRatingFor(float watts);
// What R2 dissipates while the circuit rests; what heats it over a pulse
// (its energy over the pulse, or over a resistor's thermal time where the
// pulse is shorter); and the larger, which its rating must take.
float TimingResistorWatts(const TimingModel& model);
float TimingResistorPulseWatts(const TimingModel& model);
float TimingResistorHeatingWatts(const TimingModel& model);

// Q1 takes the start of the pulse as the timing model reckons with it: at
// once, or out of saturation for a while, asked no more than
// kTrustedQ1Shortfall times what its base allows, the most simulation bears
// the model's start out for.
inline constexpr double kTrustedQ1Shortfall = 2;
// Where R2 leaves Q2 less base current than it needs but at least this
// share of it, Q2 rests barely out of saturation: whether the circuit times
// then hangs on the trigger and the parts, and the pulse is uncertain.
inline constexpr double kUncertainBaseShare = 0.65;
// Under this many times the shortest pulse a part times, the trigger's
// length decides whether the circuit fires.
inline constexpr double kTriggerDecidesMultiple = 1.25;
bool Q1TakesTheStart(const TimingModel& model);

// Timing: why the circuit will not time, if it will not; the short pulse's
// finding; and for a circuit that times, the expected pulse and the notes
// (band, closer R2, recovery).
std::optional<Finding> TimingVerdict(const AdvisedCircuit& circuit);
std::optional<Finding> ShortPulseFinding(const AdvisedCircuit& circuit);
void AddTimingNotes(DesignCheck& check, const MonostableDesign& design, const SeriesValues& series,
                    const AdvisedCircuit& circuit);

// C1: the leakage of an electrolytic, where the circuit times, and the
// voltage it works at and is reversed by, of the kind the assumptions take.
std::vector<Finding> CapacitorFindings(const AdvisedCircuit& circuit,
                                       const PulseBandAssumptions& assumptions, bool willTime);

}  // namespace kelvoran::design_check
