#pragma once

#include <string>
#include <string_view>

#include "design/design_result.h"

namespace kelvoran {

struct NetlistOptions {
  // The circuit as the design check advises it (its transistor, the diode
  // and resistor at Q2's base); false gives it exactly as the schematic
  // draws it.
  bool asAdvised = true;
  // Put in an electrolytic C1's worst-case leakage; without it the netlist
  // holds the leakage as a comment.
  bool worstCaseLeakage = false;
  // Both transistors' emitter-base junctions break down in reverse at their
  // rated Vebo, as the real parts do. Without it they stand any reverse
  // voltage, which shows how far the circuit drives them.
  bool junctionBreakdown = false;
};

// The circuit the program simulates unless told otherwise (--netlist,
// --simulate and --plot without --as-computed or --leakage, and the web
// page): as advised, with the parts as they are, junctions that break down.
inline constexpr NetlistOptions kSimulatedCircuit{.junctionBreakdown = true};

// When the netlist's trigger starts, in seconds of simulated time.
double TriggerStartSeconds(const MonostableDesign& design);
// How long the netlist's transient analysis runs, in seconds of simulated time.
double SimulatedSeconds(const MonostableDesign& design);

// Pieces of the netlist that a schematic's simulator takes as they stand:
// a number as the netlist writes it ("12000", "1e-07");
std::string SpiceNumber(double value);
// the sources' values, "DC 12" and "PULSE(2 -1 ...)" (mirrored for PNP);
std::string SupplySourceValue(const MonostableDesign& design);
std::string TriggerSourceValue(const MonostableDesign& design);
// the model names, "Q2N5089" and "D1N4148";
std::string TransistorModelName(std::string_view part);
inline constexpr std::string_view kDiodeModelName = "D1N4148";
// the model cards of the transistor and the diodes, one ".model" each with
// its "+" lines; throws std::invalid_argument for a part with no card;
std::string ModelCards(std::string_view transistorPart, bool pnp);
// the transistor whose emitter-base junction breaks down as the netlist's
// do: a subcircuit "Q2N5089_BV" (collector, base, emitter) around the model
// card's transistor, with its breakdown diode's card; throws as ModelCards;
std::string TransistorWithBreakdownName(std::string_view part);
std::string TransistorWithBreakdown(std::string_view part, bool pnp);
// and the solver's options, the transient analysis and the measure of the
// pulse ("pulse_width") at the output node of that name.
std::string PulseAnalysis(const MonostableDesign& design, std::string_view outputNode);

// A SPICE netlist of a finished design for `ngspice -b`: the schematic's
// circuit with its standard values and the parts' model cards (their ratings
// as safe-operating-area limits, so ngspice warns of a passed one), a
// trigger through a 1N4148 steering diode lasting 10 % of the pulse, and
// measurements printed as
//   pulse_width            the output pulse, seconds
//   q1_ce_peak q1_cb_peak  Q1's collector-emitter and collector-base peaks
//   q2_ce_peak q2_cb_peak  the same for Q2
//   q2_be_reverse_peak     how far Q2's base goes past its emitter, reversed
//   q1_be_reverse_peak     the same for Q1
// all as magnitudes in volts, for either form;
//   q1_ic_peak q2_ic_peak  the collectors' greatest current, amperes
//                          (negative in the PNP form: it leaves the collector)
//   r1_rest_power ...      each resistor's power at rest, before the trigger,
//   r1_peak_power ...      and its peak, watts (r1-r4, and rbe where fitted). Throws
//   std::invalid_argument
// for a design whose transistor has no model card.
std::string SpiceNetlist(const DesignResult& result, NetlistOptions options = {});

}  // namespace kelvoran
