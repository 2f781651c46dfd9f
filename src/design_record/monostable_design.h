#pragma once

#include <string>

namespace kelvoran {

// The whole state of one design, shared by every stage of the design cycle.
struct MonostableDesign {
  std::string designType;  // "N" or "P"
  float supplyVolts = 0;   // as entered, then its magnitude
  float pulseSeconds = 0;
  float tolerancePercent = 0;
  std::string transistorPart;
  float collectorCurrent = 0;  // amperes
  float isPnp = 0;             // 1 for a PNP design
  float timingCapacitor = 0;   // farads
  float timingResistance = 0;  // ohms, before rounding
  float collectorResistance = 0;
  float standardCollectorResistor = 0;  // R1, R3 and R4
  float standardTimingResistor = 0;     // R2
  std::string startOver;                // "TRUE" once the user asked to start over
};

void ResetDesign(MonostableDesign& design);

// Every stage after the entry dialog does nothing while this holds.
inline bool StartOverRequested(const MonostableDesign& design) {
  return design.startOver == "TRUE";
}

inline bool IsPnp(const MonostableDesign& design) {
  return design.isPnp == 1;
}

// The supply as a PNP design's is entered, negative, or an NPN design's.
inline float SignedSupplyVolts(const MonostableDesign& design) {
  return IsPnp(design) ? -design.supplyVolts : design.supplyVolts;
}

}  // namespace kelvoran
