#include "cli/resistor_rating.h"

namespace kelvoran::cli {

namespace {

constexpr double kPlainResistorWatts = 0.25;

}  // namespace

std::optional<double> RatedWatts(const DesignCheck& check, std::string_view resistor) {
  if (resistor != "R2") return kPlainResistorWatts;
  for (const Finding& finding : check.findings()) {
    if (finding.kind != FindingKind::kTimingResistorPower) continue;
    if (finding.limit <= 0) return std::nullopt;
    return finding.limit;
  }
  return kPlainResistorWatts;
}

}  // namespace kelvoran::cli
