#include "reports/design_report.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "console/number_text.h"
#include "design/compute_components.h"
#include "design/design_result.h"
#include "design/finding_kind.h"
#include "design_screen/results_panel.h"
#include "platform/utf8.h"
#include "reports/json_writer.h"
#include "reports/simulation_report.h"

namespace kelvoran {

namespace {

// What a row of the panel shows, in the panel's order.
enum class Shown { kPart, kCollectorResistor, kTimingResistor, kCapacitor, kSupply, kPulse };

struct PanelRow {
  std::string_view label;
  Shown shown;
};

constexpr std::array<PanelRow, 9> kPanelRows{{
    {"Q1", Shown::kPart},
    {"Q2", Shown::kPart},
    {"R1", Shown::kCollectorResistor},
    {"R2", Shown::kTimingResistor},
    {"R3", Shown::kCollectorResistor},
    {"R4", Shown::kCollectorResistor},
    {"C1", Shown::kCapacitor},
    {"Vcc", Shown::kSupply},
    {"Time", Shown::kPulse},
}};

// The panel's labels stand in its column 3, the numbers in column 10 and the
// part numbers, which have no sign blank, one column further right.
constexpr std::size_t kNumberOffset = 7;
constexpr std::size_t kPartOffset = 8;

std::string PanelLine(const MonostableDesign& design, const PanelRow& row) {
  std::string label(row.label);
  std::string value;
  std::size_t offset = kNumberOffset;
  switch (row.shown) {
    case Shown::kPart:
      value = design.transistorPart;
      offset = kPartOffset;
      break;
    case Shown::kCollectorResistor:
      value = ResistanceText(design.standardCollectorResistor);
      break;
    case Shown::kTimingResistor:
      value = ResistanceText(design.standardTimingResistor);
      break;
    case Shown::kCapacitor:
      value = CapacitorText(design.timingCapacitor);
      break;
    case Shown::kSupply:
      // A PNP supply is marked on the label and in front of its number.
      if (IsPnp(design)) label.insert(0, 1, '-');
      value.assign(IsPnp(design) ? 1 : 0, '-');
      value += console::FormatNumber(design.supplyVolts) + " Volts";
      break;
    case Shown::kPulse:
      value = console::FormatNumber(design.pulseSeconds) + " Sec";
      break;
  }
  label.resize(offset, ' ');
  return platform::Cp437ToUtf8(label + value);
}

struct PartValue {
  std::string_view name;
  std::string_view unit;
  float MonostableDesign::*value;
};

constexpr std::array<PartValue, 5> kPartValues{{
    {"R1", "ohms", &MonostableDesign::standardCollectorResistor},
    {"R2", "ohms", &MonostableDesign::standardTimingResistor},
    {"R3", "ohms", &MonostableDesign::standardCollectorResistor},
    {"R4", "ohms", &MonostableDesign::standardCollectorResistor},
    {"C1", "farads", &MonostableDesign::timingCapacitor},
}};

// A nullable text: null where it is empty.
void TextOrNull(JsonWriter& json, std::string_view key, std::string_view text) {
  if (text.empty()) {
    json.Null(key);
  } else {
    json.String(key, text);
  }
}

void FindingJson(JsonWriter& json, const DesignCheck& check, const Finding& finding) {
  const FindingFacts& facts = FactsOf(finding.kind);
  json.BeginObject();
  json.String("kind", facts.jsonName);
  json.String("part", facts.part);
  // The figures as the line shows them, so the two never disagree.
  constexpr std::array<std::string_view, 2> kFigureKeys{"figure", "second_figure"};
  constexpr std::array<std::string_view, 2> kLimitKeys{"limit", "second_limit"};
  for (std::size_t slot = 0; slot < kFigureKeys.size(); ++slot) {
    if (facts.figureForms.at(slot) != FigureForm::kNone) {
      json.Number(kFigureKeys.at(slot),
                  ShownFigure(finding.figures.at(slot), facts.figureForms.at(slot)));
    }
  }
  for (std::size_t slot = 0; slot < kLimitKeys.size(); ++slot) {
    if (facts.limitForms.at(slot) != FigureForm::kNone) {
      json.Number(kLimitKeys.at(slot),
                  ShownFigure(finding.limits.at(slot), facts.limitForms.at(slot)));
    }
  }
  json.String("unit", facts.figureUnit);
  json.String("limit_unit", facts.limitUnit);
  json.String("text", platform::Cp437ToUtf8(FindingLine(check, finding)));
  json.EndObject();
}

void NullableSeconds(JsonWriter& json, std::string_view key, std::optional<double> seconds) {
  if (seconds) {
    json.Number(key, ShownFigure(static_cast<float>(*seconds), FigureForm::kSeconds));
  } else {
    json.Null(key);
  }
}

const Finding* NoteOf(const DesignCheck& check, FindingKind kind) {
  for (const Finding& note : check.notes()) {
    if (note.kind == kind) return &note;
  }
  return nullptr;
}

void BandJson(JsonWriter& json, const DesignCheck& check) {
  const std::optional<PulseBand>& band = check.band;
  NullableSeconds(json, "low_seconds", band ? std::optional(band->lowSeconds) : std::nullopt);
  NullableSeconds(json, "high_seconds", band ? std::optional(band->highSeconds) : std::nullopt);
  const PulseBandAssumptions& assumed = check.bandAssumptions;
  json.BeginObject("assumptions");
  json.Number("r2_tolerance_percent", assumed.resistorPercent);
  json.String("c1_kind", assumed.capacitor.name);
  json.Number("c1_below_percent", assumed.capacitor.lowPercent);
  json.Number("c1_above_percent", assumed.capacitor.highPercent);
  json.Number("coldest_celsius", assumed.coldestCelsius);
  json.Number("hottest_celsius", assumed.hottestCelsius);
  json.Number("law_below_percent", assumed.lawLowPercent);
  json.Number("law_above_percent", assumed.lawHighPercent);
  json.EndObject();
  // The band's line, or the one that says why there is none.
  const Finding* note = NoteOf(check, FindingKind::kPulseBand);
  if (note == nullptr) note = NoteOf(check, FindingKind::kNoPulseBand);
  if (note != nullptr) {
    json.String("band_text", platform::Cp437ToUtf8(FindingLine(check, *note)));
  } else {
    json.Null("band_text");
  }
}

void CloserResistorJson(JsonWriter& json, const DesignCheck& check) {
  const Finding* note = NoteOf(check, FindingKind::kCloserTimingResistor);
  if (note == nullptr || !check.closerTimingResistor) {
    json.Null("closer_r2");
    return;
  }
  json.BeginObject("closer_r2");
  json.Number("ohms", check.closerTimingResistor->ohms);
  json.Number("seconds",
              ShownFigure(check.closerTimingResistor->pulseSeconds, FigureForm::kSeconds));
  json.Integer("difference_percent", check.closerTimingResistor->differencePercent);
  json.String("text", platform::Cp437ToUtf8(FindingLine(check, *note)));
  json.EndObject();
}

}  // namespace

std::string DesignText(const DesignResult& result) {
  const MonostableDesign& design = result.design;
  const DesignCheck& check = result.check;
  std::string text;
  for (const PanelRow& row : kPanelRows) text += PanelLine(design, row) + "\n";
  text += '\n';
  text += platform::Cp437ToUtf8(ExpectedPulseLine(check)) + "\n";
  for (const Finding& note : check.notes()) {
    text += platform::Cp437ToUtf8(FindingLine(check, note)) + "\n";
  }
  for (const Finding& finding : FindingsBelowPulse(check)) {
    text += platform::Cp437ToUtf8(FindingLine(check, finding)) + "\n";
  }
  return text;
}

std::string DesignJson(const GivenAnswers& answers, const DesignResult& result,
                       const Simulation* simulation) {
  const MonostableDesign& design = result.design;
  const DesignCheck& check = result.check;
  const float signedSupply = SignedSupplyVolts(design);
  JsonWriter json;
  json.BeginObject();
  json.BeginObject("inputs");
  json.String("type", IsPnp(design) ? "pnp" : "npn");
  json.Number("supply_volts", answers.supplyVolts);
  json.Number("pulse_seconds", answers.pulseSeconds);
  // The tolerance as typed (null when left out) and the series it got.
  if (answers.tolerancePercent) {
    json.Number("tolerance_percent", *answers.tolerancePercent);
  } else {
    json.Null("tolerance_percent");
  }
  const ToleranceSeries& series = SeriesFor(design.tolerancePercent);
  json.Number("series_percent", series.tolerancePercent);
  json.String("series", series.name);
  json.EndObject();

  json.BeginArray("parts");
  for (std::string_view name : {"Q1", "Q2"}) {
    json.BeginObject();
    json.String("name", name);
    json.String("part", design.transistorPart);
    json.EndObject();
  }
  for (const PartValue& part : kPartValues) {
    json.BeginObject();
    json.String("name", part.name);
    json.Number(part.unit, design.*part.value);
    json.EndObject();
  }
  json.EndArray();

  json.Number("supply_volts", signedSupply);
  json.Number("pulse_seconds", design.pulseSeconds);
  json.Number("collector_current_amperes", design.collectorCurrent);
  json.Number("timing_resistance_ohms", design.timingResistance);
  json.Number("collector_resistance_ohms", design.collectorResistance);

  json.BeginObject("expected_pulse");
  if (check.willTime()) {
    json.Number("seconds", ShownFigure(*check.expectedPulseSeconds, FigureForm::kSeconds));
    json.Integer("difference_percent", check.pulseDifferencePercent);
  } else {
    json.Null("seconds");
    json.Null("difference_percent");
  }
  json.String("text", platform::Cp437ToUtf8(ExpectedPulseLine(check)));
  // Where the pulse is uncertain: from none to the most it may be.
  const auto uncertain = std::ranges::find_if(
      check.findings(), [](const Finding& finding) { return IsUncertainPulse(finding.kind); });
  if (uncertain != check.findings().end()) {
    json.BeginObject("uncertain");
    json.Number("low_seconds", 0);
    json.Number("high_seconds", ShownFigure(uncertain->figures[0], FigureForm::kSeconds));
    json.EndObject();
  } else {
    json.Null("uncertain");
  }
  BandJson(json, check);
  json.EndObject();
  CloserResistorJson(json, check);
  NullableSeconds(json, "recovery_seconds", check.recoverySeconds);
  if (const Finding* recovery = NoteOf(check, FindingKind::kRecovery)) {
    // The recovery note's second figure: the longest pulse and the recovery.
    json.Number("highest_trigger_hertz",
                ShownFigure(static_cast<float>(1 / static_cast<double>(recovery->figures[1])),
                            FigureForm::kSeconds));
  } else {
    json.Null("highest_trigger_hertz");
  }
  json.BeginObject("advice");
  TextOrNull(json, "transistor",
             check.advice.transistorReplaced ? check.advice.transistorPart : "");
  TextOrNull(json, "base_diode", check.advice.baseDiodePart);
  if (check.advice.baseRemedy()) {
    json.Number("base_emitter_ohms", check.advice.baseEmitterOhms);
  } else {
    json.Null("base_emitter_ohms");
  }
  json.EndObject();
  json.BeginArray("findings");
  for (const Finding& finding : check.findings()) FindingJson(json, check, finding);
  json.EndArray();
  if (simulation != nullptr) {
    json.BeginObject("simulation");
    WriteSimulationJson(json, result, *simulation);
    json.EndObject();
  }
  json.EndObject();
  return json.Finish();
}

}  // namespace kelvoran
