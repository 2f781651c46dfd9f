#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_result.h"

namespace kelvoran {

// One line of the parts list: the parts of one kind, with their references
// as the netlist names them, in the units a parts catalogue uses.
struct PartsListRow {
  std::string references;  // "R1 R3 R4"
  std::string part;        // "12 kΩ", "100 nF", "2N5089"
  std::string tolerance;   // "5 %", empty where none applies
  std::string rating;      // "1/4 W", "16 V film", "NPN, Vceo 25 V"
  int quantity = 0;
};

// One part of the circuit, as the parts list gives it.
struct CircuitPart {
  std::string reference;  // "R1", "RBE", as the netlist names it
  std::string part;
  std::string tolerance;
  std::string rating;
  // What the part is made of where the catalogue tells kinds apart: C1's
  // kind ("film", "bipolar electrolytic"), empty for the others.
  std::string_view kind;
};

// The parts of the circuit as the design check advises building it: the
// transistors, the four resistors, C1 with its working voltage and its type,
// and the base remedy's diode and resistor where the check advises them; or,
// not as advised, the circuit as computed, with the chosen transistor and no
// remedy.
std::vector<CircuitPart> CircuitParts(const DesignResult& result, bool asAdvised = true);

// The working voltage the design check advises C1 to be rated for, volts.
std::optional<double> CapacitorRatedVolts(const DesignCheck& check);

// The parts of the circuit as advised, one row for each kind of part.
std::vector<PartsListRow> PartsList(const DesignResult& result);

// The parts list as CSV (RFC 4180, UTF-8): a header row, then one row for
// each kind of part.
std::string PartsListCsv(const DesignResult& result);

}  // namespace kelvoran
