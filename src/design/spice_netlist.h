#pragma once

#include <string>

#include "shared/monostable_design.h"

namespace kelvoran {

struct NetlistOptions {
  // Fit the 1N4148 and 22K at Q2's base where the design check advises them;
  // false gives the circuit exactly as the schematic draws it.
  bool fitBaseRemedy = true;
};

// A SPICE netlist of a finished design for `ngspice -b`: the schematic's
// circuit with its standard values and the parts' model cards (their ratings
// as safe-operating-area limits, so ngspice warns of a passed one), a
// trigger through a 1N4148 steering diode lasting 10 % of the pulse, and
// measurements printed as
//   pulse_width            the output pulse, seconds
//   q1_ce_peak q1_cb_peak  Q1's collector-emitter and collector-base peaks
//   q2_ce_peak q2_cb_peak  the same for Q2
//   q2_be_reverse_peak     how far Q2's base goes past its emitter, reversed
// all as magnitudes in volts, for either form. Throws std::invalid_argument
// for a design whose transistor has no model card.
std::string SpiceNetlist(const MonostableDesign& design, NetlistOptions options = {});

}  // namespace kelvoran
