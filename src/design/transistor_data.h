#pragma once

#include <span>
#include <string_view>

namespace kelvoran {

// What the design check and the netlist know of a transistor the design can
// be built with: its absolute maximum ratings as magnitudes (the usual
// datasheet figures), the few figures of its published model the check
// reckons with, and the whole model card for the simulator.
struct TransistorData {
  std::string_view part;
  bool pnp;
  float collectorEmitterVolts;  // Vceo
  float collectorBaseVolts;     // Vcbo
  float emitterBaseVolts;       // Vebo
  float collectorAmperes;       // Ic max
  // Base current of the model: Ic / forwardBeta plus the recombination
  // current leakageAmperes * (Ic / saturationAmperes)^(1 / leakageEmission).
  double forwardBeta;
  double saturationAmperes;
  double leakageAmperes;
  double leakageEmission;
  // Where the gain falls at high current (IKF), and how the collector
  // current grows with the collector's voltage (the Early voltage VAF).
  double kneeAmperes;
  double earlyVolts;
  // Both junctions at zero bias, to three significant digits; they load the
  // timing node.
  double junctionFarads;
  // Below these the switching of the part, not R2 and C1, sets the pulse
  // (simulated with a trigger of a tenth of the pulse): with Q2's base
  // remedy, and without it.
  float shortestTimedSeconds;
  float shortestPlainSeconds;
  // The parameters of the model card, as ngspice reads them; the figures
  // above are the card's BF, IS, ISE, NE, IKF, VAF and CJE + CJC (a test
  // holds them together).
  std::string_view modelParameters;
};

// The data of a part the transistor table chooses or the check advises;
// nullptr for any other.
const TransistorData* TransistorDataOf(std::string_view part);

// Every part there is data of.
std::span<const TransistorData> KnownTransistors();

// The part of the same form that the check advises where the chosen one
// would pass a voltage rating.
const TransistorData& HigherVoltageTransistor(bool pnp);

}  // namespace kelvoran
