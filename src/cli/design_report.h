#pragma once

#include <string>

#include "cli/command_line.h"
#include "cli/simulation.h"
#include "design_record/monostable_design.h"

namespace kelvoran::cli {

// The finished design as text, in UTF-8: the component list as the results
// panel shows it, one line per panel row (Q1 and Q2, R1 to R4 with K or M and
// the ohm sign, C1 with its unit, the supply and the pulse duration); after a
// blank line the pulse the parts will give and every finding of the design
// check with its remedy, as the design screen words them.
std::string DesignText(const MonostableDesign& design);

// The same as one JSON object: the inputs, every part with its value in
// ohms or farads, the supply and the pulse, the expected pulse and the
// findings with their figures; and what the simulation showed, where there is one.
std::string DesignJson(const DesignRequest& request, const MonostableDesign& design,
                       const Simulation* simulation = nullptr);

}  // namespace kelvoran::cli
