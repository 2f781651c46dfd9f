// The design check's findings of C1: an electrolytic's leakage, and the
// voltage it works at.
#include <algorithm>
#include <array>
#include <cmath>

#include "design/capacitor_kind.h"
#include "design/design_check_parts.h"
#include "design/pulse_range.h"

namespace kelvoran::design_check {

namespace {

// Common working voltages of capacitors.
constexpr std::array<float, 8> kCapacitorRatings{6.3f, 10, 16, 25, 35, 50, 63, 100};

// The leakage to buy keeps the pulse within 5 % of its length: the model
// aims at this loss, wherever within its spread Q2's threshold lies, and at
// the smaller one where the law itself is less sure.
constexpr double kLeakageLoss = 0.035;
constexpr double kLowSupplyLeakageLoss = 0.02;
constexpr double kLeakageSpread = 0.04;
// A resistance that leaks nothing worth counting.
constexpr double kNoLeakageOhms = 1e18;

Finding LeakageFinding(const TimingModel& model, const CapacitorKind& kind, double collectorOhms,
                       double neededBaseAmperes) {
  const double workingVolts = model.CapacitorVolts();
  // The datasheet's worst leakage at the working voltage, as a resistance.
  const double leakageOhms =
      workingVolts / WorstLeakageAmperes(kind, model.timingFarads, workingVolts);
  double worstPulse = model.PulseSecondsWithLeakage(leakageOhms, collectorOhms);
  // Where the leak leaves R2 barely enough to reach Q2's threshold, the pulse
  // hangs on where exactly that lies: no number then.
  const double early = model.PulseSecondsWithLeakage(leakageOhms, collectorOhms,
                                                     -TimingModel::kThresholdSpreadVolts);
  const double late =
      model.PulseSecondsWithLeakage(leakageOhms, collectorOhms, TimingModel::kThresholdSpreadVolts);
  // Nor where Q1 starts the pulse out of saturation: a large leak changes
  // that start in a way the model does not follow.
  if (late == 0 || late / early > 1 + kLeakageSpread || model.Q1Limited()) worstPulse = 0;
  // The least leakage resistance that leaves the pulse at most kLeakageLoss
  // short at every threshold within the spread: where the leak leaves R2
  // little to spare, the threshold's place decides much. As the pulse ends
  // the leak takes its share of R2's current, reversed C1 across it: what is
  // left must still turn Q2 on.
  const double loss = model.volts < kLawSureFromVolts ? kLowSupplyLeakageLoss : kLeakageLoss;
  const auto keepsThePulse = [&](double ohms) {
    if (model.BaseAmperes() - model.CapacitorReverseVolts() / ohms < neededBaseAmperes) {
      return false;
    }
    constexpr std::array<double, 3> kShifts{-TimingModel::kThresholdSpreadVolts, 0.0,
                                            TimingModel::kThresholdSpreadVolts};
    return std::ranges::all_of(kShifts, [&](double shift) {
      const double whole = model.PulseSecondsWithLeakage(kNoLeakageOhms, collectorOhms, shift);
      return model.PulseSecondsWithLeakage(ohms, collectorOhms, shift) >= (1 - loss) * whole;
    });
  };
  double low = leakageOhms;
  double high = 1e15;
  for (int step = 0; step < 80; ++step) {
    const double middle = std::sqrt(low * high);
    (keepsThePulse(middle) ? high : low) = middle;
  }
  return {FindingKind::kElectrolyticLeakage,
          {static_cast<float>(worstPulse), static_cast<float>(workingVolts / leakageOhms)},
          {static_cast<float>(workingVolts / high), 0},
          worstPulse == 0};
}

}  // namespace

std::vector<Finding> CapacitorFindings(const AdvisedCircuit& circuit,
                                       const PulseBandAssumptions& assumptions, bool willTime) {
  const TimingModel& model = circuit.model;
  const CapacitorKind& kind = assumptions.capacitor;
  std::vector<Finding> findings;
  if (willTime && kind.electrolytic) {
    findings.push_back(
        LeakageFinding(model, kind, circuit.collectorOhms, circuit.neededBaseAmperes));
  }
  // At the end of every pulse the timing node reaches Q2's threshold while
  // Q1's collector still sits at the emitter: C1 is reversed by about that.
  findings.push_back({FindingKind::kCapacitorVoltage,
                      {static_cast<float>(model.CapacitorVolts()),
                       static_cast<float>(model.CapacitorReverseVolts())},
                      {SufficientRating(kCapacitorRatings, static_cast<float>(circuit.volts)), 0},
                      kind.electrolytic});
  return findings;
}

}  // namespace kelvoran::design_check
