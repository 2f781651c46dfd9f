// The design check's findings of C1: an electrolytic's leakage, and the
// voltage it works at.
#include <array>
#include <cmath>

#include "design/design_check_parts.h"
#include "design/pulse_range.h"

namespace kelvoran::design_check {

namespace {

// Common working voltages of capacitors.
constexpr std::array<float, 8> kCapacitorRatings{6.3f, 10, 16, 25, 35, 50, 63, 100};

// An electrolytic's worst leakage, 0.01 x C x V microamperes, is a resistance
// of this many ohm-farads across it; the pulse may lose this share to it.
constexpr double kLeakageOhmFarads = 100;
constexpr double kLeakageLoss = 0.05;
constexpr double kLeakageSpread = 0.04;

Finding LeakageFinding(const TimingModel& model, double collectorOhms) {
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
  return {FindingKind::kElectrolyticLeakage,
          {static_cast<float>(worstPulse), static_cast<float>(workingVolts / leakageOhms)},
          {static_cast<float>(workingVolts / high), 0},
          worstPulse == 0};
}

}  // namespace

std::vector<Finding> CapacitorFindings(const AdvisedCircuit& circuit, bool willTime) {
  const TimingModel& model = circuit.model;
  const bool electrolytic = CapacitorToleranceOf(model.timingFarads).electrolytic;
  std::vector<Finding> findings;
  if (willTime && electrolytic) findings.push_back(LeakageFinding(model, circuit.collectorOhms));
  findings.push_back({FindingKind::kCapacitorVoltage,
                      {static_cast<float>(model.CapacitorVolts()), 0},
                      {SufficientRating(kCapacitorRatings, static_cast<float>(circuit.volts)), 0},
                      electrolytic});
  return findings;
}

}  // namespace kelvoran::design_check
