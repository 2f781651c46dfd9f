#include "reports/bill_of_materials.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "design/capacitor_kind.h"
#include "design/compute_components.h"
#include "design/design_check.h"
#include "design/transistor_data.h"
#include "quantity_text/shortest_text.h"
#include "quantity_text/si_text.h"
#include "reports/resistor_rating.h"

namespace kelvoran {

namespace {

// "10 %", or "-20/+80 %" where the two sides differ.
std::string ToleranceText(const CapacitorKind& kind) {
  if (kind.lowPercent == kind.highPercent) {
    return ShortestText(kind.lowPercent) + " %";
  }
  std::string text = "-";
  text.append(ShortestText(kind.lowPercent)).append("/+");
  return text.append(ShortestText(kind.highPercent)).append(" %");
}

constexpr std::string_view kBaseDiodeRating = "100 V";

std::string CapacitorVolts(const DesignCheck& check) {
  const std::optional<double> volts = CapacitorRatedVolts(check);
  return volts ? SiText(*volts, "V", kWithoutTrailingZeros) : "-";
}

std::string Ohms(double ohms) {
  return SiText(ohms, "Ω", kWithoutTrailingZeros);
}

// Microfarads from 1 uF up, as catalogues list electrolytics: "10000 µF".
std::string Farads(double farads) {
  return SiText(farads, "F", {.significant = 3, .trailingZeros = false, .largestExponent = -6});
}

void Add(std::vector<CircuitPart>& parts, std::string_view reference, std::string part,
         std::string tolerance, std::string rating, std::string_view kind = {}) {
  parts.push_back(
      {std::string(reference), std::move(part), std::move(tolerance), std::move(rating), kind});
}

// A CSV field, quoted where it holds a comma, a quote or a line break.
std::string CsvField(std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(field);
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::optional<double> CapacitorRatedVolts(const DesignCheck& check) {
  for (const Finding& finding : check.findings()) {
    if (finding.kind == FindingKind::kCapacitorVoltage) return finding.limits[0];
  }
  return std::nullopt;
}

std::vector<CircuitPart> CircuitParts(const DesignResult& result, bool asAdvised) {
  const MonostableDesign& design = result.design;
  const DesignCheck& check = result.check;
  const DesignAdvice& advised = check.advice;
  const bool pnp = IsPnp(design);
  std::vector<CircuitPart> rows;

  const std::string_view transistor =
      asAdvised ? advised.transistorPart : std::string_view(design.transistorPart);
  std::string transistorRating = pnp ? "PNP" : "NPN";
  if (const TransistorData* ratings = TransistorDataOf(transistor)) {
    transistorRating +=
        ", Vceo " + SiText(ratings->collectorEmitterVolts, "V", kWithoutTrailingZeros);
  }
  for (std::string_view reference : {"Q1", "Q2"}) {
    Add(rows, reference, std::string(transistor), "", transistorRating);
  }

  const std::string tolerance =
      ShortestText(SeriesFor(design.tolerancePercent).tolerancePercent) + " %";
  for (std::string_view reference : {"R1", "R3", "R4"}) {
    Add(rows, reference, Ohms(design.standardCollectorResistor), tolerance,
        RatedWattsText(check, reference));
  }
  Add(rows, "R2", Ohms(design.standardTimingResistor), tolerance, RatedWattsText(check, "R2"));
  if (asAdvised && advised.baseRemedy()) {
    Add(rows, "RBE", Ohms(advised.baseEmitterOhms), tolerance, RatedWattsText(check, "RBE"));
    // The diode's anode goes towards the timing node in the NPN form.
    Add(rows, "DB", std::string(advised.baseDiodePart), "",
        std::string(kBaseDiodeRating) + (pnp ? ", cathode to the timing node, anode to Q2's base"
                                             : ", anode to the timing node, cathode to Q2's base"));
  }

  // C1 of the kind the check takes it to be bought as.
  const CapacitorKind& c1Kind = check.capacitor();
  std::string capacitorRating = CapacitorVolts(check) + " " + std::string(c1Kind.name);
  if (c1Kind.polarized) {
    capacitorRating += pnp ? ", + to the timing node" : ", + to Q1's collector";
  }
  // The leakage the check's pulse allows, where it limits the part to buy.
  for (const Finding& finding : check.findings()) {
    if (finding.kind != FindingKind::kElectrolyticLeakage) continue;
    capacitorRating += ", leakage under " + SiText(finding.limits[0], "A", kWithoutTrailingZeros);
  }
  Add(rows, "C1", Farads(design.timingCapacitor), ToleranceText(c1Kind), capacitorRating,
      c1Kind.name);
  return rows;
}

std::vector<PartsListRow> PartsList(const DesignResult& result) {
  // The parts of one kind share a row.
  std::vector<PartsListRow> rows;
  for (CircuitPart& part : CircuitParts(result)) {
    const auto same = std::ranges::find_if(rows, [&](const PartsListRow& row) {
      return row.part == part.part && row.tolerance == part.tolerance && row.rating == part.rating;
    });
    if (same != rows.end()) {
      same->references.append(" ").append(part.reference);
      ++same->quantity;
      continue;
    }
    rows.push_back({std::move(part.reference), std::move(part.part), std::move(part.tolerance),
                    std::move(part.rating), 1});
  }
  return rows;
}

std::string PartsListCsv(const DesignResult& result) {
  std::string csv = "Reference,Part or value,Tolerance,Rating,Quantity\r\n";
  for (const PartsListRow& row : PartsList(result)) {
    csv += CsvField(row.references) + "," + CsvField(row.part) + "," + CsvField(row.tolerance) +
           "," + CsvField(row.rating) + "," + std::to_string(row.quantity) + "\r\n";
  }
  return csv;
}

}  // namespace kelvoran
