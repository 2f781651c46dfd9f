#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "shared/monostable_design.h"

namespace kelvoran {

// What the finished circuit does that its computation does not foresee, most
// severe first; a design's findings come in this order.
enum class FindingKind {
  // Q2's base is thrown to -(V - 0.8) V when the pulse starts, past the
  // part's emitter-base rating: the junction breaks down and the pulse comes
  // out short. A 1N4148 in series with the base and 22K from base to emitter
  // hold it at about 2.2 V.
  kBaseEmitterReverse,
  // Q1's collector-emitter peak, about V, above 90 % of the part's Vceo.
  kCollectorEmitterPeak,
  // Q2's collector-base peak above 90 % of the part's Vcbo.
  kCollectorBasePeak,
  // R2 carries (V - 0.7)^2 / R2 all the time the circuit rests, above 1/4 W.
  kTimingResistorPower,
  // Below 10 us the switching delays and the trigger set the pulse.
  kShortPulse,
  // C1 of 1000 uF and more is electrolytic; its leakage shortens long pulses.
  kElectrolyticLeakage,
};

// One finding and its figures, in SI units (volts, watts, seconds, farads).
struct Finding {
  FindingKind kind;
  // The reverse or peak voltage, R2's dissipation, the pulse or C1.
  float figure;
  // The rating passed (volts), the resistor rating advised (watts, 0 when no
  // common rating suffices), or the limit passed (seconds, farads).
  float limit;
};

struct DesignCheck {
  static constexpr std::size_t kMostFindings = 6;

  std::string transistorPart;
  // The Q2 base-emitter finding applies, and the figures below assume its
  // remedy fitted.
  bool baseRemedyAdvised = false;
  // k(V) * R2 * C1 with these parts, the timing constant k following the
  // supply instead of the fixed 0.7.
  float expectedPulseSeconds = 0;
  // The expected pulse against the required one, in whole percent.
  int pulseDifferencePercent = 0;
  std::array<Finding, kMostFindings> found{};
  std::size_t foundCount = 0;

  std::span<const Finding> findings() const& { return {found.data(), foundCount}; }
  // A span into a temporary check would dangle ("for (f : CheckDesign(d).findings())").
  std::span<const Finding> findings() const&& = delete;
};

// Checks a finished design (after the standard values are set): a pure
// function of its type, supply magnitude, pulse, part, standard resistors and
// timing capacitor.
DesignCheck CheckDesign(const MonostableDesign& design);

// The screen's texts, at most 74 characters each:
// "Expected pulse with these parts: .0011 Sec (+10%)"
std::string ExpectedPulseLine(const DesignCheck& check);
// "Q2 base-emitter reverse 11.2 V, rated 3 V: add 1N4148 in series, 22K B-E"
std::string FindingLine(const DesignCheck& check, const Finding& finding);

}  // namespace kelvoran
