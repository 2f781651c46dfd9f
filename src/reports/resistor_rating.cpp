#include "reports/resistor_rating.h"

#include "quantity_text/si_text.h"

namespace kelvoran {

namespace {

constexpr double kPlainResistorWatts = 0.25;

}  // namespace

std::optional<double> RatedWatts(const DesignCheck& check, std::string_view resistor) {
  if (resistor != "R2") return kPlainResistorWatts;
  for (const Finding& finding : check.findings()) {
    if (finding.kind != FindingKind::kTimingResistorPower) continue;
    if (finding.limits[0] <= 0) return std::nullopt;
    return finding.limits[0];
  }
  return kPlainResistorWatts;
}

std::string RatedWattsText(const DesignCheck& check, std::string_view resistor) {
  const std::optional<double> watts = RatedWatts(check, resistor);
  return watts ? WattsRatingText(*watts) : "over 50 W";
}

}  // namespace kelvoran
