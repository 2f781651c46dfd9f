#pragma once

#include <string>

#include "design/design_result.h"
#include "reports/json_writer.h"
#include "simulation/simulation.h"

namespace kelvoran {

// What ngspice showed, beside what the design check expects: the pulse, both
// transistors' peaks against their ratings, each resistor's power at rest and
// at its peak against its rating. UTF-8 text, a few lines.
std::string SimulationText(const DesignResult& result, const Simulation& simulation);

// The same as the members of a "simulation" object, in SI units.
void WriteSimulationJson(JsonWriter& json, const DesignResult& result,
                         const Simulation& simulation);

}  // namespace kelvoran
