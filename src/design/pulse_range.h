#pragma once

#include <array>

#include "design/timing_model.h"

namespace kelvoran {

// How far a capacitor of a band may lie from its value, in percent below and
// above: film or ceramic below the electrolytic bands, electrolytic from
// fromFarads up.
struct CapacitorTolerance {
  float fromFarads;
  float lowPercent;
  float highPercent;
  bool electrolytic;
};

inline constexpr std::array<CapacitorTolerance, 2> kCapacitorTolerances{{
    {0, 10, 10, false},
    {1e-3f, 20, 80, true},
}};

const CapacitorTolerance& CapacitorToleranceOf(double farads);

// What the worst-case band of the pulse is taken over: R2 either way by the
// tolerance of its series, C1 by its kind's, and the circuit anywhere from
// coldest to hottest.
struct PulseBandAssumptions {
  float resistorPercent;
  CapacitorTolerance capacitor;
  float coldestCelsius;
  float hottestCelsius;
};

PulseBandAssumptions BandAssumptionsFor(float resistorPercent, double farads);

struct PulseBand {
  double lowSeconds;
  double highSeconds;
};

// The shortest and longest pulse over every corner of the assumptions,
// widened by how far the timing law may lie from the circuit.
PulseBand PulseBandOf(const TimingModel& model, const PulseBandAssumptions& assumptions);

// How long after a pulse C1 needs, recharging through R1, before a trigger
// gives a full pulse again, with R1 and C1 at the top of their tolerance.
double RecoverySeconds(const TimingModel& model, double collectorOhms,
                       const PulseBandAssumptions& assumptions);

}  // namespace kelvoran
