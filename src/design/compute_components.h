#pragma once

#include <string_view>

#include "console/console.h"
#include "design/series_values.h"
#include "design_record/monostable_design.h"

namespace kelvoran {

// A series of standard resistor values: its tolerance, its value file on
// drive C: and its IEC 60063 name.
struct ToleranceSeries {
  float tolerancePercent;
  std::string_view valueFile;
  std::string_view name;
};

// The series a design's tolerance gets: 1, 5 or 10 percent their own, any
// other tolerance (0, the empty answer, among them) the 1 % series.
const ToleranceSeries& SeriesFor(float tolerancePercent);

// Chooses the timing capacitor and transistor, computes both resistances and
// rounds them to standard values from the value file of the tolerance series.
// Returns the series' values that file held, for the design check.
SeriesValues ComputeComponents(console::Console& console, MonostableDesign& design);

}  // namespace kelvoran
