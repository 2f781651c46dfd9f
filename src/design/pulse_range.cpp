#include "design/pulse_range.h"

#include <algorithm>
#include <cmath>

namespace kelvoran {

namespace {

constexpr float kColdestCelsius = 0;
constexpr float kHottestCelsius = 70;
// The law lies within this share of the simulated pulse at every corner,
// in percent; below 100 us the switching adds to the pulse, so its long
// side gets more.
constexpr float kLawMarginPercent = 1.5f;
constexpr double kSwitchingBiasBelowSeconds = 1e-4;
constexpr float kShortPulseLongMarginPercent = 0.5f;
// After five time constants of R1 and C1 the swing C1 has left to recover
// costs the next pulse under half a percent.
constexpr double kRecoveryTimeConstants = 5;

// The band is shown as its lines show seconds, three significant digits
// and whole seconds from 1000 s up: rounded outwards, so that what is shown
// still holds the whole band.
double AsShown(double seconds, double (*round)(double)) {
  constexpr double kWholeSecondsFrom = 999.5;
  const double digits = seconds >= kWholeSecondsFrom ? 0 : 2 - std::floor(std::log10(seconds));
  const double scale = std::pow(10.0, digits);
  return round(seconds * scale) / scale;
}

double Share(float percent) {
  return static_cast<double>(percent) / 100;
}

}  // namespace

double RoundedUpAsShown(double seconds) {
  return AsShown(seconds, std::ceil);
}

bool PulseBandAssumptions::lawWidened() const {
  return lawLowPercent > kLawMarginPercent ||
         lawHighPercent > kLawMarginPercent + kShortPulseLongMarginPercent;
}

PulseBandAssumptions BandAssumptionsFor(float resistorPercent, double farads, double pulseSeconds) {
  const float high = pulseSeconds < kSwitchingBiasBelowSeconds
                         ? kLawMarginPercent + kShortPulseLongMarginPercent
                         : kLawMarginPercent;
  return {resistorPercent, CapacitorKindOf(farads), kColdestCelsius,
          kHottestCelsius, kLawMarginPercent,       high};
}

PulseBand PulseBandOf(const TimingModel& model, const PulseBandAssumptions& assumptions) {
  const double resistor = Share(assumptions.resistorPercent);
  PulseBand band{model.PulseSeconds(), model.PulseSeconds()};
  for (const double ohms : {1 - resistor, 1 + resistor}) {
    for (const double farads : {1 - Share(assumptions.capacitor.lowPercent),
                                1 + Share(assumptions.capacitor.highPercent)}) {
      for (const float celsius : {assumptions.coldestCelsius, assumptions.hottestCelsius}) {
        TimingModel corner = model;
        corner.timingOhms *= ohms;
        corner.timingFarads *= farads;
        corner.celsius = celsius;
        const double seconds = corner.PulseSeconds();
        band.lowSeconds = std::min(band.lowSeconds, seconds);
        band.highSeconds = std::max(band.highSeconds, seconds);
      }
    }
  }
  return {AsShown(band.lowSeconds - Share(assumptions.lawLowPercent) * model.PulseSeconds(),
                  std::floor),
          AsShown(band.highSeconds + Share(assumptions.lawHighPercent) * model.PulseSeconds(),
                  std::ceil)};
}

double RecoverySeconds(const TimingModel& model, double collectorOhms,
                       const PulseBandAssumptions& assumptions) {
  const double farads = model.timingFarads;
  // Q1 first has to come out of saturation, which takes it about as long as
  // the shortest pulse it times.
  return model.transistor->shortestTimedSeconds +
         kRecoveryTimeConstants * collectorOhms * (1 + Share(assumptions.resistorPercent)) *
             farads * (1 + Share(assumptions.capacitor.highPercent));
}

}  // namespace kelvoran
