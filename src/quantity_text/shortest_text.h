#pragma once

#include <string>

namespace kelvoran {

// A single in the fewest digits that read back as the same single ("0.001",
// "2e+05", "100000.01"): exactly the value the program holds.
std::string ShortestText(float value);

}  // namespace kelvoran
