#pragma once

#include <string_view>

#include "design_record/monostable_design.h"

namespace kelvoran {

// A transistor the design can be built with, and the collector current the
// design is computed for.
struct TransistorSpec {
  std::string_view part;
  float collectorCurrent;  // amperes
};

// Picks the transistor for Q1 and Q2 from the design type and the supply
// magnitude, and marks a PNP design. Expects supplyVolts to hold the magnitude
// of the accepted supply voltage. Does nothing while a start over is pending.
void ChooseTransistor(MonostableDesign& design);

}  // namespace kelvoran
