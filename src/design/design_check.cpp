#include "design/design_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "design/compute_components.h"
#include "design/pulse_range.h"
#include "design/resistor_power_ratings.h"
#include "design/series_values.h"
#include "design/timing_model.h"
#include "design/transistor_data.h"
#include "platform/program_error.h"

namespace kelvoran {

namespace {

// Q2's base goes this far below its emitter when the pulse starts, as drawn;
// with the remedy fitted it stays within about this of it.
constexpr double kBaseSwingDropVolts = 0.72;
// The swing's spread between parts: a base this close to its rating may
// reach it.
constexpr double kEmitterBaseSpreadVolts = 0.03;
constexpr double kRemedyReverseVolts = 1.0;
// Q1's base as the pulse starts, which R3 and R4 halve into Q2's collector.
constexpr double kBaseEmitterOnVolts = 0.7;

// Peaks above this share of a rating leave no margin.
constexpr double kRatingMargin = 0.9;
// Q2 holds the circuit at rest with this share of the base current the
// model says it needs.
constexpr double kBaseCurrentMargin = 1.1;
constexpr double kMildBreakdownShare = 1.3;
// Q1 takes C1's discharge at the start of the pulse with this margin.
constexpr double kCollectorCurrentMargin = 1.5;

// R2 sees a little more than the model's rest voltage leaves it.
constexpr double kResistorRestMarginVolts = 0.1;
// Common working voltages of capacitors.
constexpr std::array<float, 8> kCapacitorRatings{6.3f, 10, 16, 25, 35, 50, 63, 100};

constexpr float kShortPulseSeconds = 1e-5f;
// Pulses that short ring: the collectors overshoot the supply by up to this.
constexpr double kShortPulseOvershoot = 1.12;
// A closer R2 is named only where it brings the pulse this much nearer.
constexpr double kCloserGain = 0.02;
// An electrolytic's worst leakage, 0.01 x C x V microamperes, is a resistance
// of this many ohm-farads across it; the pulse may lose this share to it.
constexpr double kLeakageOhmFarads = 100;
constexpr double kLeakageLoss = 0.05;
constexpr double kLeakageSpread = 0.04;

constexpr std::string_view kBaseDiode = "1N4148";

float RatedShare(float ratedVolts) {
  return static_cast<float>(kRatingMargin * ratedVolts);
}

// The first of the common ratings, smallest first, that takes the value; 0
// where none does.
template <typename Ratings, typename Projection = std::identity>
float SufficientRating(const Ratings& ratings, float value, Projection rated = {}) {
  const auto found = std::ranges::find_if(
      ratings, [&](const auto& rating) { return value <= std::invoke(rated, rating); });
  return found != std::ranges::end(ratings) ? std::invoke(rated, *found) : 0;
}

float ResistorRatingFor(float watts) {
  return SufficientRating(kResistorPowerRatings, watts, &ResistorPowerRating::watts);
}

void Add(DesignCheck& check, Finding finding) {
  check.found.at(check.foundCount++) = finding;
}

void Note(DesignCheck& check, Finding note) {
  check.noted.at(check.noteCount++) = note;
}

int DifferencePercent(double seconds, float askedSeconds) {
  return static_cast<int>(std::lround((seconds / askedSeconds - 1) * 100));
}

// The collector-emitter and collector-base peaks of both transistors.
struct VoltagePeaks {
  std::array<float, 2> q1;
  std::array<float, 2> q2;
};

VoltagePeaks PeaksOf(double volts, double pulseSeconds, bool baseRemedy) {
  const double overshoot = pulseSeconds < kShortPulseSeconds ? kShortPulseOvershoot : 1;
  const double q1 = overshoot * volts;
  const double q2CollectorEmitter = overshoot * (volts + kBaseEmitterOnVolts) / 2;
  const double baseBelowEmitter = baseRemedy ? kRemedyReverseVolts : volts - kBaseSwingDropVolts;
  return {{static_cast<float>(q1), static_cast<float>(q1)},
          {static_cast<float>(q2CollectorEmitter),
           static_cast<float>(q2CollectorEmitter + baseBelowEmitter)}};
}

bool PassesEmitterBase(double volts, const TransistorData& part) {
  return volts - kBaseSwingDropVolts > part.emitterBaseVolts - kEmitterBaseSpreadVolts;
}

// The remedy holds Q2's base only where the circuit can time with it: faster
// than that it would only lengthen the pulse.
bool NeedsBaseRemedy(double volts, double pulseSeconds, const TransistorData& part) {
  return PassesEmitterBase(volts, part) && pulseSeconds >= part.shortestTimedSeconds;
}

// Just past its rating the junction breaks down so little that the circuit
// as drawn still times.
bool BreaksDownMildly(double volts, const TransistorData& part) {
  return volts - kBaseSwingDropVolts <= kMildBreakdownShare * part.emitterBaseVolts;
}

// The shortest pulse the circuit built as advised times.
double ShortestTimed(double volts, const TransistorData& part, bool baseRemedy) {
  if (baseRemedy) return part.shortestTimedSeconds;
  if (!PassesEmitterBase(volts, part) || BreaksDownMildly(volts, part)) {
    return part.shortestPlainSeconds;
  }
  return part.shortestTimedSeconds;
}

// Q1's collector current peaks above the charge balance when the pulse
// starts, the more the shorter the pulse (as simulated).
struct PeakFactor {
  double belowSeconds;
  double factor;
};
constexpr std::array<PeakFactor, 3> kCollectorPeakFactors{{
    {1e-6, 12},
    {1e-4, 8},
    {1e30, 2},
}};

double CollectorPeakFactor(double pulseSeconds) {
  for (const PeakFactor& band : kCollectorPeakFactors) {
    if (pulseSeconds < band.belowSeconds) return band.factor;
  }
  return kCollectorPeakFactors.back().factor;
}

bool Passes(const std::array<float, 2>& peaks, const TransistorData& part) {
  return peaks[0] > RatedShare(part.collectorEmitterVolts) ||
         peaks[1] > RatedShare(part.collectorBaseVolts);
}

bool PassesAny(double volts, double pulseSeconds, const TransistorData& part) {
  const VoltagePeaks peaks =
      PeaksOf(volts, pulseSeconds, NeedsBaseRemedy(volts, pulseSeconds, part));
  return Passes(peaks.q1, part) || Passes(peaks.q2, part);
}

// The transistor voltage findings of the chosen part, and the replacement
// they advise.
void CheckVoltagePeaks(DesignCheck& check, double volts, double pulseSeconds,
                       const TransistorData& chosen) {
  const VoltagePeaks peaks =
      PeaksOf(volts, pulseSeconds, NeedsBaseRemedy(volts, pulseSeconds, chosen));
  const bool q1 = Passes(peaks.q1, chosen);
  const bool q2 = Passes(peaks.q2, chosen);
  if (!q1 && !q2) return;
  const TransistorData& higher = HigherVoltageTransistor(chosen.pnp);
  const bool replaced = !PassesAny(volts, pulseSeconds, higher);
  if (replaced) {
    check.advice.transistorPart = higher.part;
    check.advice.transistorReplaced = true;
  }
  const std::array<float, 2> ratings{chosen.collectorEmitterVolts, chosen.collectorBaseVolts};
  if (q1) Add(check, {FindingKind::kQ1VoltagePeaks, peaks.q1, ratings, !replaced});
  if (q2) Add(check, {FindingKind::kQ2VoltagePeaks, peaks.q2, ratings, !replaced});
}

void CheckElectrolytic(DesignCheck& check, const TimingModel& model, double collectorOhms) {
  const double leakageOhms = kLeakageOhmFarads / model.timingFarads;
  double worstPulse = model.PulseSecondsWithLeakage(leakageOhms, collectorOhms);
  // Where the leak leaves R2 barely enough to reach Q2's threshold, the pulse
  // hangs on where exactly that lies: no number then.
  const double early = model.PulseSecondsWithLeakage(leakageOhms, collectorOhms,
                                                     -TimingModel::kThresholdSpreadVolts);
  const double late =
      model.PulseSecondsWithLeakage(leakageOhms, collectorOhms, TimingModel::kThresholdSpreadVolts);
  if (late == 0 || late / early > 1 + kLeakageSpread) worstPulse = 0;
  const double workingVolts = model.CapacitorVolts();
  // The least leakage resistance that leaves the pulse kLeakageLoss short.
  const double target = (1 - kLeakageLoss) * model.PulseSeconds();
  double low = leakageOhms;
  double high = 1e15;
  for (int step = 0; step < 80; ++step) {
    const double middle = std::sqrt(low * high);
    (model.PulseSecondsWithLeakage(middle, collectorOhms) < target ? low : high) = middle;
  }
  Add(check, {FindingKind::kElectrolyticLeakage,
              {static_cast<float>(worstPulse), static_cast<float>(workingVolts / leakageOhms)},
              {static_cast<float>(workingVolts / high), 0},
              worstPulse == 0});
}

float TimingResistorWatts(const TimingModel& model) {
  const double resistorVolts = model.volts - model.RestVolts() + kResistorRestMarginVolts;
  return static_cast<float>(resistorVolts * resistorVolts / model.timingOhms);
}

TimingModel AdvisedModel(const MonostableDesign& design, const DesignCheck& check) {
  return {design.supplyVolts, design.standardTimingResistor, design.timingCapacitor,
          TransistorDataOf(check.advice.transistorPart), check.advice.baseEmitterOhms};
}

// The R2 with which the circuit as advised gives the asked pulse; 0 where
// it will not time. The series value nearest to it may come closer than the
// computed R2.
float TimingOhmsForAskedPulse(const MonostableDesign& design, const DesignCheck& check) {
  if (!check.willTime()) return 0;
  TimingModel model = AdvisedModel(design, check);
  // The pulse grows a little faster than R2 (the base-emitter resistor's
  // share rises with it), so a few steps settle it.
  for (int step = 0; step < 4; ++step) {
    model.timingOhms *= design.pulseSeconds / model.PulseSeconds();
  }
  return static_cast<float>(model.timingOhms);
}

// The closer R2 of the design, the series value nearest the R2 that gives
// the asked pulse, where it times as the computed one does, with the same
// advice and no stronger resistor, and comes nearer the asked pulse by
// kCloserGain.
std::optional<CloserTimingResistor> CloserResistorOf(const DesignCheck& check,
                                                     const MonostableDesign& design,
                                                     const SeriesValues& series,
                                                     const TimingModel& model,
                                                     double neededAmperes) {
  const float target = TimingOhmsForAskedPulse(design, check);
  const float ohms = target > 0 ? NearestValueIfSound(series, target) : 0;
  if (!(ohms > 0) || ohms == design.standardTimingResistor) return std::nullopt;
  // Below it the switching moves the pulse by more than a closer R2 gains.
  if (design.pulseSeconds < kShortPulseSeconds) return std::nullopt;
  TimingModel closer = model;
  closer.timingOhms = ohms;
  if (closer.BaseAmperes() < neededAmperes) return std::nullopt;
  const double collectorOhms = design.standardCollectorResistor;
  if (kCollectorCurrentMargin * closer.Q1PeakAmperes(collectorOhms) >
      closer.Q1AvailableAmperes(collectorOhms)) {
    return std::nullopt;
  }
  const float computedWatts = TimingResistorWatts(model);
  const float closerWatts = TimingResistorWatts(closer);
  const float closerRating = ResistorRatingFor(closerWatts);
  if (closerRating == 0 || closerRating > ResistorRatingFor(computedWatts)) {
    return std::nullopt;
  }
  const double asked = design.pulseSeconds;
  const double seconds = closer.PulseSeconds();
  if (std::fabs(seconds / asked - 1) > std::fabs(model.PulseSeconds() / asked - 1) - kCloserGain) {
    return std::nullopt;
  }
  return CloserTimingResistor{ohms, static_cast<float>(seconds),
                              DifferencePercent(seconds, design.pulseSeconds)};
}

// Near the shortest pulse the part times, and below kShortPulseSeconds, the
// switching sets part of the pulse, and how that moves with temperature is
// not known well enough for a band; below kBandLowestVolts the law itself
// lies 1-2 % off, too far for a band a builder can plan with, and an
// electrolytic's +80 % doubles what the law lies off below
// kElectrolyticBandLowestVolts; nor is the
// pulse known where R2 at the top of its tolerance would starve Q2 when cold,
// its gain down by kColdGainShare.
constexpr double kBandLowestVolts = 6;
constexpr double kElectrolyticBandLowestVolts = 9;
constexpr double kBandShortestMultiple = 4;
constexpr double kColdGainShare = 0.868;

BandWithheld WhyNoBand(const DesignCheck& check, const MonostableDesign& design,
                       const TimingModel& model, double neededAmperes) {
  TimingModel highest = model;
  highest.timingOhms *= 1 + static_cast<double>(check.bandAssumptions.resistorPercent) / 100;
  if (design.pulseSeconds < check.bandShortestSeconds) return BandWithheld::kSwitching;
  const double lowestVolts = check.bandAssumptions.capacitor.electrolytic
                                 ? kElectrolyticBandLowestVolts
                                 : kBandLowestVolts;
  if (model.volts < lowestVolts) return BandWithheld::kLowSupply;
  if (highest.BaseAmperes() < neededAmperes / kColdGainShare) return BandWithheld::kColdStarved;
  return BandWithheld::kNone;
}

void AddPulseRange(DesignCheck& check, const MonostableDesign& design, const SeriesValues& series,
                   const TimingModel& model, double neededAmperes) {
  check.bandShortestSeconds =
      static_cast<float>(std::max(static_cast<double>(kShortPulseSeconds),
                                  kBandShortestMultiple * model.transistor->shortestTimedSeconds));
  check.bandWithheld = WhyNoBand(check, design, model, neededAmperes);
  if (check.bandWithheld != BandWithheld::kNone) {
    Note(check, {FindingKind::kNoPulseBand, {}, {check.bandShortestSeconds, 0}});
  } else {
    const PulseBand band = PulseBandOf(model, check.bandAssumptions);
    check.band = band;
    Note(check,
         {FindingKind::kPulseBand,
          {static_cast<float>(band.lowSeconds), static_cast<float>(band.highSeconds)},
          {check.bandAssumptions.resistorPercent, check.bandAssumptions.capacitor.lowPercent},
          check.bandAssumptions.capacitor.electrolytic});
  }
  check.closerTimingResistor = CloserResistorOf(check, design, series, model, neededAmperes);
  if (check.closerTimingResistor) {
    const CloserTimingResistor& closer = *check.closerTimingResistor;
    Note(check, {FindingKind::kCloserTimingResistor,
                 {closer.ohms, closer.pulseSeconds},
                 {static_cast<float>(closer.differencePercent), 0}});
  }
  const double recovery =
      RecoverySeconds(model, design.standardCollectorResistor, check.bandAssumptions);
  check.recoverySeconds = static_cast<float>(recovery);
  // The soonest a trigger may follow the last: after the longest pulse the
  // parts may give and C1's recovery.
  const double longest = check.band ? check.band->highSeconds : model.PulseSeconds();
  Note(check, {FindingKind::kRecovery,
               {static_cast<float>(recovery), static_cast<float>(recovery + longest)}});
}

// Every figure the check shows is a single. Standard values far outside any
// series (a value file of 1e-44 ohms) can give one beyond the single range:
// that store overflows as any other does, and ends the design with
// "Overflow" rather than a line that reads "inf A".
void RefuseFiguresBeyondASingle(const DesignCheck& check) {
  const auto beyond = [](float value) { return !std::isfinite(value); };
  const auto holdsOne = [&](const Finding& finding) {
    return std::ranges::any_of(finding.figures, beyond) ||
           std::ranges::any_of(finding.limits, beyond);
  };
  const std::optional<CloserTimingResistor>& closer = check.closerTimingResistor;
  if (std::ranges::any_of(check.findings(), holdsOne) ||
      std::ranges::any_of(check.notes(), holdsOne) ||
      beyond(check.expectedPulseSeconds.value_or(0)) || beyond(check.advice.baseEmitterOhms) ||
      beyond(check.recoverySeconds.value_or(0)) ||
      (closer && (beyond(closer->ohms) || beyond(closer->pulseSeconds)))) {
    platform::RaiseError(platform::ErrorNumber::kOverflow);
  }
}

}  // namespace

DesignCheck CheckDesign(const MonostableDesign& design, const SeriesValues& series) {
  DesignCheck check;
  check.transistorPart = design.transistorPart;
  check.pnp = design.isPnp == 1;
  check.askedPulseSeconds = design.pulseSeconds;
  const TransistorData* chosen = TransistorDataOf(design.transistorPart);
  // The transistor table chooses only parts with data.
  if (chosen == nullptr)
    throw std::invalid_argument("no data for transistor " + check.transistorPart);
  check.advice.transistorPart = chosen->part;
  check.bandAssumptions = BandAssumptionsFor(SeriesFor(design.tolerancePercent).tolerancePercent,
                                             design.timingCapacitor);

  const double volts = design.supplyVolts;
  const double timingOhms = design.standardTimingResistor;
  const double collectorOhms = design.standardCollectorResistor;
  const double pulseSeconds = design.pulseSeconds;
  CheckVoltagePeaks(check, volts, pulseSeconds, *chosen);
  const TransistorData& part = *TransistorDataOf(check.advice.transistorPart);
  const double baseEmitterOhms = AdvisedBaseEmitterOhms(volts, timingOhms);
  const TimingModel plain{volts, timingOhms, design.timingCapacitor, &part, 0};
  const TimingModel remedied{volts, timingOhms, design.timingCapacitor, &part, baseEmitterOhms};
  const double neededAmperes = kBaseCurrentMargin * plain.NeededBaseAmperes(collectorOhms);
  // The remedy's diode and resistor take base current. Where the junction
  // breaks down only a little, a circuit they would starve gets no remedy:
  // it times neither way, but as drawn its junction at least breaks down
  // little.
  const bool remedyStarves = NeedsBaseRemedy(volts, pulseSeconds, part) &&
                             BreaksDownMildly(volts, part) &&
                             remedied.BaseAmperes() < neededAmperes;
  const bool baseRemedy = NeedsBaseRemedy(volts, pulseSeconds, part) && !remedyStarves;
  if (baseRemedy) {
    check.advice.baseDiodePart = kBaseDiode;
    check.advice.baseEmitterOhms = static_cast<float>(baseEmitterOhms);
  }
  const TimingModel& model = baseRemedy ? remedied : plain;

  // Whether it times comes first: it decides what the other lines mean.
  Finding timing{FindingKind::kCount};
  const double baseAmperes = remedyStarves ? remedied.BaseAmperes() : model.BaseAmperes();
  const auto shortest = static_cast<float>(ShortestTimed(volts, part, baseRemedy));
  if (design.pulseSeconds < shortest) {
    timing = {FindingKind::kSwitchingTooSlow, {design.pulseSeconds, 0}, {shortest, 0}};
  } else if (baseAmperes < neededAmperes) {
    timing = {FindingKind::kBaseStarved,
              {static_cast<float>(std::max(baseAmperes, 0.0)), 0},
              {static_cast<float>(neededAmperes), 0}};
  } else if (const double q1Needs = kCollectorCurrentMargin * model.Q1PeakAmperes(collectorOhms);
             q1Needs > model.Q1AvailableAmperes(collectorOhms)) {
    timing = {FindingKind::kQ1Starved,
              {static_cast<float>(q1Needs), 0},
              {static_cast<float>(model.Q1AvailableAmperes(collectorOhms)), 0}};
  }
  const bool willTime = timing.kind == FindingKind::kCount;
  std::array<Finding, DesignCheck::kMostFindings> rest{};
  const std::size_t voltageFindings = check.foundCount;
  std::copy_n(check.found.begin(), voltageFindings, rest.begin());
  check.foundCount = 0;
  if (!willTime) Add(check, timing);
  if (PassesEmitterBase(volts, part)) {
    Add(check, {FindingKind::kBaseEmitterReverse,
                {static_cast<float>(volts - kBaseSwingDropVolts), 0},
                {part.emitterBaseVolts, 0},
                !baseRemedy});
  }
  for (std::size_t index = 0; index < voltageFindings; ++index) Add(check, rest[index]);

  // Where Q2's junction breaks down it clamps the timing node, and C1
  // discharges through it and Q1 as fast as Q1's base lets it.
  const double chargeBalance =
      CollectorPeakFactor(pulseSeconds) * model.Q1PeakAmperes(collectorOhms);
  const double q1Amperes = PassesEmitterBase(volts, part) && !baseRemedy
                               ? std::max(chargeBalance, model.Q1AvailableAmperes(collectorOhms))
                               : chargeBalance;
  if (q1Amperes > part.collectorAmperes) {
    Add(check, {FindingKind::kCollectorCurrent,
                {static_cast<float>(q1Amperes), 0},
                {part.collectorAmperes, 0}});
  }
  const auto watts = TimingResistorWatts(model);
  if (watts > kResistorPowerRatings.front().watts) {
    const float rating = ResistorRatingFor(watts);
    Add(check, {FindingKind::kTimingResistorPower, {watts, 0}, {rating, 0}, rating == 0});
  }
  if (willTime && design.pulseSeconds < kShortPulseSeconds) {
    Add(check, {FindingKind::kShortPulse});
  }
  const bool electrolytic = CapacitorToleranceOf(design.timingCapacitor).electrolytic;
  if (willTime && electrolytic) CheckElectrolytic(check, model, collectorOhms);
  const auto workingVolts = static_cast<float>(model.CapacitorVolts());
  Add(check, {FindingKind::kCapacitorVoltage,
              {workingVolts, 0},
              {SufficientRating(kCapacitorRatings, static_cast<float>(volts)), 0},
              electrolytic});

  if (willTime) {
    check.expectedPulseSeconds = static_cast<float>(model.PulseSeconds());
    check.pulseDifferencePercent =
        DifferencePercent(*check.expectedPulseSeconds, design.pulseSeconds);
    AddPulseRange(check, design, series, model, neededAmperes);
  }
  RefuseFiguresBeyondASingle(check);
  return check;
}

}  // namespace kelvoran
