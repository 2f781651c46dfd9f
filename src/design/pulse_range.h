#pragma once

#include "design/capacitor_kind.h"
#include "design/timing_model.h"

namespace kelvoran {

// What the worst-case band of the pulse is taken over: R2 either way by the
// tolerance of its series, C1 by its kind's, the circuit anywhere from
// coldest to hottest, and how far the timing law may lie below and above
// the circuit, in percent of the pulse.
struct PulseBandAssumptions {
  float resistorPercent;
  CapacitorKind capacitor;
  float coldestCelsius;
  float hottestCelsius;
  float lawLowPercent;
  float lawHighPercent;

  // The law is less sure than it is at most pulses and supplies.
  bool lawWidened() const;
};

// The assumptions for a pulse of the given length: below 100 us the
// switching adds to the pulse, so the law's long side gets a little more.
PulseBandAssumptions BandAssumptionsFor(float resistorPercent, double farads, double pulseSeconds);

struct PulseBand {
  double lowSeconds;
  double highSeconds;
};

// The shortest and longest pulse over every corner of the assumptions,
// widened by how far the timing law may lie from the circuit.
PulseBand PulseBandOf(const TimingModel& model, const PulseBandAssumptions& assumptions);

// Seconds as the check's lines show them, three significant digits and
// whole seconds from 1000 s up, rounded up.
double RoundedUpAsShown(double seconds);

// How long after a pulse C1 needs, recharging through R1, before a trigger
// gives a full pulse again, with R1 and C1 at the top of their tolerance.
double RecoverySeconds(const TimingModel& model, double collectorOhms,
                       const PulseBandAssumptions& assumptions);

}  // namespace kelvoran
