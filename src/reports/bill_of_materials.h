#pragma once

#include <string>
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

// The parts of the circuit as the design check advises building it: the
// transistors, the four resistors, C1 with its working voltage and its type,
// and the base remedy's diode and resistor where the check advises them.
std::vector<PartsListRow> PartsList(const DesignResult& result);

// The parts list as CSV (RFC 4180, UTF-8): a header row, then one row for
// each kind of part.
std::string PartsListCsv(const DesignResult& result);

}  // namespace kelvoran
