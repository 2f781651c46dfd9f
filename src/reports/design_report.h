#pragma once

#include <optional>
#include <string>

#include "design/design_result.h"
#include "simulation/simulation.h"

namespace kelvoran {

// The finished design as text, in UTF-8: the component list as the results
// panel shows it, one line per panel row (Q1 and Q2, R1 to R4 with K or M and
// the ohm sign, C1 with its unit, the supply and the pulse duration); after a
// blank line the pulse the parts will give and every finding of the design
// check with its remedy, as the design screen words them.
std::string DesignText(const DesignResult& result);

// The answers as they were given, before the design made them its own: the
// supply with its sign, and no tolerance where none was given.
struct GivenAnswers {
  float supplyVolts = 0;
  float pulseSeconds = 0;
  std::optional<float> tolerancePercent;
};

// The same as one JSON object: the inputs, every part with its value in
// ohms or farads, the supply and the pulse, the expected pulse and the
// findings with their figures; and what the simulation showed, where there is one.
std::string DesignJson(const GivenAnswers& answers, const DesignResult& result,
                       const Simulation* simulation = nullptr);

}  // namespace kelvoran
