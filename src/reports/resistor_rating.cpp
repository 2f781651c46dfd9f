#include "reports/resistor_rating.h"

#include "design/resistor_power_ratings.h"
#include "quantity_text/si_text.h"

namespace kelvoran {

namespace {

// Every resistor but R2 is the plain one; R2 where the check finds it
// dissipates no more.
constexpr double kPlainResistorWatts = kResistorPowerRatings.front().watts;

}  // namespace

std::optional<double> RatedWatts(const DesignCheck& check, std::string_view resistor) {
  if (resistor != "R2") return kPlainResistorWatts;
  for (const Finding& finding : check.findings()) {
    if (finding.kind != FindingKind::kTimingResistorPower &&
        finding.kind != FindingKind::kTimingResistorPulsePower) {
      continue;
    }
    if (finding.limits[0] <= 0) return std::nullopt;
    return finding.limits[0];
  }
  return kPlainResistorWatts;
}

std::string RatedWattsText(const DesignCheck& check, std::string_view resistor) {
  const std::optional<double> watts = RatedWatts(check, resistor);
  if (!watts) return "over " + std::string(kResistorPowerRatings.back().text) + " W";
  for (const ResistorPowerRating& rating : kResistorPowerRatings) {
    if (rating.watts == *watts) return std::string(rating.text) + " W";
  }
  return SiText(*watts, "W", kWithoutTrailingZeros);
}

}  // namespace kelvoran
