// The design check's timing: whether the circuit times, the pulse it gives,
// its worst-case band, a closer R2 and the recovery after a pulse.
#include <algorithm>
#include <array>
#include <cmath>

#include "design/design_check_parts.h"
#include "design/pulse_range.h"

namespace kelvoran::design_check {

namespace {

// A closer R2 is named only where it brings the pulse this much nearer.
constexpr double kCloserGain = 0.02;
// An uncertain pulse comes out at most this much longer than the law's:
// under kShortPulseSeconds the switching adds to it, and near the shortest
// pulse the part times it adds more.
constexpr double kUncertainMargin = 1.02;
constexpr double kUncertainShortMargin = 1.06;
constexpr double kUncertainSwitchingMargin = 1.10;

// Within this many times the shortest pulse the part times the switching
// sets part of the pulse.
constexpr double kBandShortestMultiple = 4;
constexpr float kSwitchingLawHighPercent = 5;
// Below kLawSureFromVolts the law runs up to 3.5 % long and 1.6 % short.
constexpr float kLowSupplyLawLowPercent = 4;
constexpr float kLowSupplyLawHighPercent = 2;
// The band holds from the coldest of these up. Cold, the transistors' gain
// falls: R2 at the top of its tolerance may then starve Q2, and Q1 may not
// take the start of the pulse as the model has it. The band then starts
// warmer and says so; where even the warmest leaves one of them, no band.
constexpr std::array<float, 6> kBandColdestCelsius{0, 5, 10, 15, 20, 25};

int DifferencePercent(double seconds, float askedSeconds) {
  return static_cast<int>(std::lround((seconds / askedSeconds - 1) * 100));
}

void Note(DesignCheck& check, Finding note) {
  check.noted.push_back(note);
}

// The shortest pulse the circuit built as advised times.
double ShortestTimed(double volts, const TransistorData& part, bool baseRemedy) {
  if (baseRemedy) return part.shortestTimedSeconds;
  if (!ExceedsEmitterBaseRating(volts, part) || BreaksDownMildly(volts, part)) {
    return part.shortestPlainSeconds;
  }
  return part.shortestTimedSeconds;
}

TimingModel AdvisedModel(const MonostableDesign& design, const DesignCheck& check) {
  TimingModel model{design.supplyVolts, design.standardTimingResistor, design.timingCapacitor,
                    TransistorDataOf(check.advice.transistorPart), check.advice.baseEmitterOhms};
  model.collectorOhms = design.standardCollectorResistor;
  return model;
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
  // Below it the switching moves the pulse by more than a closer R2 gains,
  // and at so low a supply the law's own error.
  if (design.pulseSeconds < kShortPulseSeconds) return std::nullopt;
  if (model.volts < kLawSureFromVolts) return std::nullopt;
  TimingModel closer = model;
  closer.timingOhms = ohms;
  if (closer.BaseAmperes() < neededAmperes) return std::nullopt;
  if (!Q1TakesTheStart(closer)) return std::nullopt;
  const float computedWatts = TimingResistorHeatingWatts(model);
  const float closerWatts = TimingResistorHeatingWatts(closer);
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

// Why the band cannot start at the temperature, or kNone where it can.
BandWithheld ColdAt(const PulseBandAssumptions& assumed, const TimingModel& model,
                    double neededAmperes, float celsius) {
  const double resistor = static_cast<double>(assumed.resistorPercent) / 100;
  const double capacitor = static_cast<double>(assumed.capacitor.lowPercent) / 100;
  TimingModel cold = model;
  cold.celsius = celsius;
  TimingModel highest = cold;
  highest.timingOhms *= 1 + resistor;
  if (highest.BaseAmperes() < neededAmperes / cold.GainShare()) return BandWithheld::kColdStarved;
  for (const double ohms : {1 - resistor, 1 + resistor}) {
    for (const double farads : {1 - capacitor, 1 + capacitor}) {
      for (const double degrees :
           {static_cast<double>(celsius), static_cast<double>(assumed.hottestCelsius)}) {
        TimingModel corner = model;
        corner.timingOhms *= ohms;
        corner.timingFarads *= farads;
        corner.celsius = degrees;
        if (!Q1TakesTheStart(corner)) return BandWithheld::kColdQ1Starved;
      }
    }
  }
  return BandWithheld::kNone;
}

// Where the law is less sure it is widened by its error as simulated: near
// the part's shortest pulse, and below kShortPulseSeconds, the switching
// adds up to kSwitchingLawHighPercent to the pulse; below kLawSureFromVolts
// the law lies off by up to the low-supply figures.
void WidenTheLaw(PulseBandAssumptions& assumed, const MonostableDesign& design,
                 const TimingModel& model) {
  const double switchingBelow =
      std::max(static_cast<double>(kShortPulseSeconds),
               kBandShortestMultiple * model.transistor->shortestTimedSeconds);
  if (design.pulseSeconds < switchingBelow) {
    assumed.lawHighPercent = std::max(assumed.lawHighPercent, kSwitchingLawHighPercent);
  }
  if (model.volts < kLawSureFromVolts) {
    assumed.lawLowPercent = std::max(assumed.lawLowPercent, kLowSupplyLawLowPercent);
    assumed.lawHighPercent = std::max(assumed.lawHighPercent, kLowSupplyLawHighPercent);
  }
}

BandWithheld WhyNoBand(DesignCheck& check, const MonostableDesign& design, const TimingModel& model,
                       double neededAmperes) {
  WidenTheLaw(check.bandAssumptions, design, model);
  BandWithheld cold = BandWithheld::kNone;
  for (const float celsius : kBandColdestCelsius) {
    cold = ColdAt(check.bandAssumptions, model, neededAmperes, celsius);
    if (cold == BandWithheld::kNone) {
      check.bandAssumptions.coldestCelsius = celsius;
      break;
    }
  }
  return cold;
}

void AddPulseRange(DesignCheck& check, const MonostableDesign& design, const SeriesValues& series,
                   const TimingModel& model, double neededAmperes) {
  check.bandWithheld = WhyNoBand(check, design, model, neededAmperes);
  if (check.bandWithheld != BandWithheld::kNone) {
    Note(check, {FindingKind::kNoPulseBand});
  } else {
    const PulseBand band = PulseBandOf(model, check.bandAssumptions);
    check.band = band;
    Note(check,
         {FindingKind::kPulseBand,
          {static_cast<float>(band.lowSeconds), static_cast<float>(band.highSeconds)},
          {check.bandAssumptions.resistorPercent, check.bandAssumptions.capacitor.lowPercent},
          check.bandAssumptions.lawWidened()});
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

}  // namespace

bool Q1TakesTheStart(const TimingModel& model) {
  if (!model.Q1Limited()) return true;
  return model.PulseSeconds() > 0 &&
         model.Q1PeakAmperes() <= kTrustedQ1Shortfall * model.Q1AvailableAmperes();
}

std::optional<Finding> TimingVerdict(const AdvisedCircuit& circuit) {
  const TimingModel& model = circuit.model;
  const auto pulseSeconds = static_cast<float>(circuit.pulseSeconds);
  const auto shortest =
      static_cast<float>(ShortestTimed(circuit.volts, *circuit.part, circuit.baseRemedy));
  if (pulseSeconds < shortest) {
    return Finding{FindingKind::kSwitchingTooSlow, {pulseSeconds, 0}, {shortest, 0}};
  }
  const auto mostSeconds = [&](double margin) {
    if (pulseSeconds < kShortPulseSeconds) margin = std::max(margin, kUncertainShortMargin);
    return static_cast<float>(RoundedUpAsShown(margin * model.PulseSeconds()));
  };
  if (pulseSeconds < kTriggerDecidesMultiple * shortest && model.PulseSeconds() > 0) {
    return Finding{FindingKind::kPulseUncertainTrigger,
                   {mostSeconds(kUncertainSwitchingMargin), 0},
                   {shortest, 0}};
  }
  if (circuit.restBaseAmperes < circuit.neededBaseAmperes) {
    if (model.PulseSeconds() > 0 &&
        circuit.restBaseAmperes >= kUncertainBaseShare * circuit.neededBaseAmperes) {
      // None, or at most the pulse the law gives, with its margin.
      return Finding{FindingKind::kPulseUncertain,
                     {mostSeconds(kUncertainMargin), static_cast<float>(circuit.restBaseAmperes)},
                     {static_cast<float>(circuit.neededBaseAmperes), 0}};
    }
    return Finding{FindingKind::kBaseStarved,
                   {static_cast<float>(std::max(circuit.restBaseAmperes, 0.0)), 0},
                   {static_cast<float>(circuit.neededBaseAmperes), 0}};
  }
  // As advised Q2's junction breaks down a little (no remedy suits it, or
  // the remedy would starve Q2): that shortens the pulse by what the part
  // decides.
  if (ExceedsEmitterBaseRating(circuit.volts, *circuit.part) && !circuit.baseRemedy &&
      model.PulseSeconds() > 0) {
    return Finding{FindingKind::kPulseUncertainBreakdown, {mostSeconds(kUncertainMargin), 0}};
  }
  if (!Q1TakesTheStart(model)) {
    return Finding{FindingKind::kQ1Starved,
                   {static_cast<float>(model.Q1PeakAmperes()), 0},
                   {static_cast<float>(model.Q1AvailableAmperes()), 0}};
  }
  return std::nullopt;
}

std::optional<Finding> ShortPulseFinding(const AdvisedCircuit& circuit) {
  if (circuit.pulseSeconds >= kShortPulseSeconds) return std::nullopt;
  return Finding{FindingKind::kShortPulse};
}

void AddTimingNotes(DesignCheck& check, const MonostableDesign& design, const SeriesValues& series,
                    const AdvisedCircuit& circuit) {
  check.expectedPulseSeconds = static_cast<float>(circuit.model.PulseSeconds());
  check.pulseDifferencePercent =
      DifferencePercent(*check.expectedPulseSeconds, design.pulseSeconds);
  AddPulseRange(check, design, series, circuit.model, circuit.neededBaseAmperes);
}

}  // namespace kelvoran::design_check
