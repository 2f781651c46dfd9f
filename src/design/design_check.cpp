#include "design/design_check.h"

#include <array>
#include <cmath>

#include "design/transistor_ratings.h"

namespace kelvoran {

namespace {

// Voltages of the circuit, from the simulation of the computed designs: a
// conducting base-emitter junction, the base's swing below the emitter where
// it starts the pulse, and what the series diode and 22K leave of that swing.
constexpr float kBaseEmitterOnVolts = 0.7f;
constexpr float kBaseSwingDropVolts = 0.8f;
constexpr float kRemedyReverseVolts = 2.2f;

// Peaks above this share of a rating leave no margin.
constexpr float kRatingMargin = 0.9f;

constexpr float kPlainResistorWatts = 0.25f;
// Common power ratings of resistors, smallest first.
constexpr std::array<float, 8> kResistorWatts{0.5f, 1, 2, 3, 5, 10, 25, 50};

constexpr float kShortestTimedPulseSeconds = 1e-5f;
constexpr float kElectrolyticFarads = 1e-3f;

// The timing constant k(V) = ln((2V - a) / (V - b)) that the simulated
// circuit follows, without and with the base remedy.
struct TimingLaw {
  double doubledOffsetVolts;  // a
  double offsetVolts;         // b
};
constexpr TimingLaw kPlainTiming{0.75, 0.65};
constexpr TimingLaw kRemedyTiming{1.45, 1.20};

double TimingConstant(const TimingLaw& law, double volts) {
  return std::log((2 * volts - law.doubledOffsetVolts) / (volts - law.offsetVolts));
}

float RatedShare(float ratedVolts) {
  return static_cast<float>(static_cast<double>(kRatingMargin) * ratedVolts);
}

float SufficientResistorWatts(float watts) {
  for (float rating : kResistorWatts) {
    if (watts <= rating) return rating;
  }
  return 0;
}

void Add(DesignCheck& check, FindingKind kind, float figure, float limit) {
  check.found[check.foundCount++] = Finding{kind, figure, limit};
}

}  // namespace

DesignCheck CheckDesign(const MonostableDesign& design) {
  DesignCheck check;
  check.transistorPart = design.transistorPart;
  const double volts = design.supplyVolts;
  const TransistorRatings* ratings = RatingsOf(design.transistorPart);

  const auto reverseVolts = static_cast<float>(volts - kBaseSwingDropVolts);
  if (ratings != nullptr && reverseVolts > ratings->emitterBaseVolts) {
    check.baseRemedyAdvised = true;
    Add(check, FindingKind::kBaseEmitterReverse, reverseVolts, ratings->emitterBaseVolts);
  }
  if (ratings != nullptr) {
    const auto collectorEmitterVolts = static_cast<float>(volts);
    if (collectorEmitterVolts > RatedShare(ratings->collectorEmitterVolts)) {
      Add(check, FindingKind::kCollectorEmitterPeak, collectorEmitterVolts,
          ratings->collectorEmitterVolts);
    }
    // R3 and R4 divide the collector swing into Q1's base; the base sits below
    // the emitter by the swing that the remedy, if fitted, limits.
    const double baseBelowEmitter =
        check.baseRemedyAdvised ? kRemedyReverseVolts : volts - kBaseSwingDropVolts;
    const auto collectorBaseVolts =
        static_cast<float>((volts + kBaseEmitterOnVolts) / 2 + baseBelowEmitter);
    if (collectorBaseVolts > RatedShare(ratings->collectorBaseVolts)) {
      Add(check, FindingKind::kCollectorBasePeak, collectorBaseVolts, ratings->collectorBaseVolts);
    }
  }

  const double restingVolts = volts - kBaseEmitterOnVolts;
  const auto watts = static_cast<float>(restingVolts * restingVolts /
                                        static_cast<double>(design.standardTimingResistor));
  if (watts > kPlainResistorWatts) {
    Add(check, FindingKind::kTimingResistorPower, watts, SufficientResistorWatts(watts));
  }
  if (design.pulseSeconds < kShortestTimedPulseSeconds) {
    Add(check, FindingKind::kShortPulse, design.pulseSeconds, kShortestTimedPulseSeconds);
  }
  if (design.timingCapacitor >= kElectrolyticFarads) {
    Add(check, FindingKind::kElectrolyticLeakage, design.timingCapacitor, kElectrolyticFarads);
  }

  const double k = TimingConstant(check.baseRemedyAdvised ? kRemedyTiming : kPlainTiming, volts);
  check.expectedPulseSeconds =
      static_cast<float>(k * static_cast<double>(design.standardTimingResistor) *
                         static_cast<double>(design.timingCapacitor));
  check.pulseDifferencePercent = static_cast<int>(std::lround(
      (static_cast<double>(check.expectedPulseSeconds) / design.pulseSeconds - 1) * 100));
  return check;
}

}  // namespace kelvoran
