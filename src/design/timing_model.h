#pragma once

#include "design/transistor_data.h"

namespace kelvoran {

// How the circuit times, fitted to its simulation with the parts' published
// models. V is the supply's magnitude, R2 and C1 the standard parts.
//
// C1 throws the timing node from its rest voltage to about a - V when the
// pulse starts, and R2 charges it towards V until Q2 conducts again at about
// b, so the pulse is R2 x C x ln((2V - a) / (V - b)), C being C1 with Q2's
// junctions. Q2's base remedy (a series diode and a base-emitter resistor)
// raises both: the diode's drop adds to the rest and to the threshold, and
// the resistor's share of R2's current adds to the threshold.
struct TimingModel {
  double volts;
  double timingOhms;
  double timingFarads;
  const TransistorData* transistor;
  double baseEmitterOhms;  // 0 without the remedy
  // The parts' temperature; the law's offsets were fitted at kNominalCelsius.
  double celsius = kNominalCelsius;
  // R1, R3 and R4: Q1's load and, through R3 and R4, its base drive. 0
  // leaves Q1's drive out of the pulse.
  double collectorOhms = 0;

  static constexpr double kNominalCelsius = 27;

  bool baseRemedy() const { return baseEmitterOhms > 0; }
  // The timing node's voltage while the circuit rests, as the law takes it,
  // and with the base diode's drop at the current R2 carries then.
  double RestVolts() const;
  double RestVoltsAtCurrent() const;
  // The voltage C1 works at, rest and pulse alike, and how far the other
  // way it is driven as the pulse ends: the timing node at Q2's threshold,
  // Q1's collector still saturated.
  double CapacitorVolts() const;
  double CapacitorReverseVolts() const;
  // The pulse, seconds; with a resistance across C1 (its leakage) the pulse
  // it leaves, 0 where that leaves none. Where Q1 cannot take what the start
  // of the pulse asks of it, it starts out of saturation: the timing node
  // then rises with R1 as well as R2, the pulse comes out longer, and it is
  // 0 where the node never gets below Q2's threshold at all.
  double PulseSeconds() const;
  // The threshold may lie this far either side of the law's b.
  static constexpr double kThresholdSpreadVolts = 0.15;
  double PulseSecondsWithLeakage(double leakageOhms, double collectorOhms,
                                 double thresholdShift = 0) const;
  // The energy R2 takes over a pulse, joules: the timing node starts a - V
  // below the rail's far side and R2's voltage falls from 2V - a as C1
  // charges.
  double TimingResistorPulseJoules() const;
  // The base current R2 leaves Q2 at rest, and what Q2 needs to hold its
  // collector current, amperes.
  double BaseAmperes() const;
  double NeededBaseAmperes(double collectorOhms) const;
  // Q1's collector current as the pulse starts: what the circuit asks of it
  // (R1's current and R2's through C1), and what its base current through
  // R3 and R4 lets it take with its collector saturated, the model's gain at
  // that current and temperature (its collector's voltage adds to that by
  // the Early effect). Both need collectorOhms.
  double Q1PeakAmperes() const;
  double Q1AvailableAmperes() const;
  // The pulse starts with Q1 out of saturation.
  bool Q1Limited() const;
  // The transistors' gain at the model's temperature against their gain at
  // kNominalCelsius.
  double GainShare() const;

  // The share of R2's current the base-emitter resistor takes at the
  // threshold: the advised resistor is chosen for it.
  static constexpr double kBaseEmitterShare = 0.1;
};

// The base-emitter resistor advised beside R2: the E12 value nearest to the
// one that takes kBaseEmitterShare of R2's current, at most 22 megohms.
double AdvisedBaseEmitterOhms(double volts, double timingOhms);

}  // namespace kelvoran
