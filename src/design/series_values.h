#pragma once

#include <vector>

namespace kelvoran {

// The values of a tolerance series as its value file held them while it was
// open: every sound record from record 1 on, as singles, up to the end of the
// file or the first damaged record.
struct SeriesValues {
  std::vector<float> values;
  // The reading stopped at a damaged record, or at the most records a value
  // file may hold, rather than at the end of the file.
  bool cutShort = false;
};

// The nearer of the values either side of the target, distances as singles;
// equal distances give the lower.
float NearerValue(float lower, float upper, float target);

// The value of the series nearest the target, for a value the design may do
// without: 0 where the series starts above the target or is cut short below
// it; the last value where the series ends below it.
float NearestValueIfSound(const SeriesValues& series, float target);

}  // namespace kelvoran
