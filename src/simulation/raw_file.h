#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoran {

// The vectors of an ngspice raw file by name, one value per point; "time"
// among them.
using RawVectors = std::map<std::string, std::vector<double>>;

// The file ends before the header says it does.
class RawFileCutShort : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An ngspice binary raw file of a transient analysis with real vectors: a
// text header naming the variables and the number of points, "Binary:",
// then each point's values as doubles in the machine's order, the time
// first. Nothing of it is trusted: the counts must fit the bytes there are,
// there must be two points or more, the times must start at 0 or later and
// rise, and every value must be a finite number. Throws RawFileCutShort
// where the bytes end early, std::runtime_error for any other fault.
RawVectors ReadRawFile(std::string_view bytes);

}  // namespace kelvoran
