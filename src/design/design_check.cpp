#include "design/design_check.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include "design/compute_components.h"
#include "design/design_check_parts.h"
#include "design/pulse_range.h"
#include "design/transistor_data.h"
#include "platform/program_error.h"

namespace kelvoran {

namespace {

void Append(std::vector<Finding>& findings, std::vector<Finding> more) {
  findings.insert(findings.end(), std::make_move_iterator(more.begin()),
                  std::make_move_iterator(more.end()));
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
  using namespace design_check;
  const TransistorData* chosen = TransistorDataOf(design.transistorPart);
  // The transistor table chooses only parts with data.
  if (chosen == nullptr) {
    throw std::invalid_argument("no data for transistor " + design.transistorPart);
  }
  DesignCheck check;
  check.transistorPart = design.transistorPart;
  check.pnp = design.isPnp == 1;
  check.askedPulseSeconds = design.pulseSeconds;
  check.bandAssumptions = BandAssumptionsFor(SeriesFor(design.tolerancePercent).tolerancePercent,
                                             design.timingCapacitor, design.pulseSeconds);

  // First what to build: the part the voltages allow, and Q2's base remedy.
  TransistorAdvice transistor = AdviseTransistor(design.supplyVolts, design.pulseSeconds, *chosen);
  const AdvisedCircuit circuit = AdviseCircuit(design, *transistor.part);
  check.advice.transistorPart = transistor.part->part;
  check.advice.transistorReplaced = transistor.replaced;
  if (circuit.baseRemedy) {
    check.advice.baseDiodePart = kBaseDiode;
    check.advice.baseEmitterOhms = static_cast<float>(circuit.baseEmitterOhms);
  }

  // Then whether it times, which decides what the other findings mean, and
  // every finding, most severe first.
  const std::optional<Finding> verdict = TimingVerdict(circuit);
  if (verdict) check.found.push_back(*verdict);
  Append(check.found, std::move(transistor.findings));
  Append(check.found, RatingFindings(circuit, !verdict));
  if (!verdict) {
    if (const std::optional<Finding> shortPulse = ShortPulseFinding(circuit)) {
      check.found.push_back(*shortPulse);
    }
  }
  Append(check.found, CapacitorFindings(circuit, check.bandAssumptions, !verdict));
  std::stable_sort(check.found.begin(), check.found.end(),
                   [](const Finding& a, const Finding& b) { return a.kind < b.kind; });

  if (!verdict) AddTimingNotes(check, design, series, circuit);
  RefuseFiguresBeyondASingle(check);
  return check;
}

}  // namespace kelvoran
