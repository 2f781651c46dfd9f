#pragma once

namespace kelvoran {

// The two figures the design takes for a conducting base-emitter junction.

// The timing law's, as fitted to the simulations at the currents of the
// timing node: Q2's base at rest, the base-emitter resistor's current, and
// the drive R3 and R4 give Q1's base.
inline constexpr double kTimingLawBaseEmitterVolts = 0.65;

// The round figure levels and peaks are estimated with: Q1's base as the
// pulse starts, which R3 and R4 halve with the supply into Q2's collector,
// for the check's voltage peaks and the netlist's output threshold.
inline constexpr double kEstimateBaseEmitterVolts = 0.7;

}  // namespace kelvoran
