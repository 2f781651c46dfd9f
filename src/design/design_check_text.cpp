#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "console/number_text.h"
#include "design/design_check.h"

namespace kelvoran {

namespace {

// How a figure is written into its line.
enum class FigureText {
  kNone,
  kVolts,           // one decimal: "11.2"
  kWatts,           // two decimals: "0.42"
  kWholeVolts,      // a rating: "3"
  kResistorRating,  // "1/2", "1", ... "50"
};

// A finding's line: {F} stands for its figure, {L} for its limit, {P} for the
// transistor's part number.
struct LineTemplate {
  FindingKind kind;
  std::string_view text;
  FigureText figure;
  FigureText limit;
};

constexpr std::array<LineTemplate, 6> kLineTemplates{{
    {FindingKind::kBaseEmitterReverse,
     "Q2 base-emitter reverse {F} V, rated {L} V: add 1N4148 in series, 22K B-E",
     FigureText::kVolts, FigureText::kWholeVolts},
    {FindingKind::kCollectorEmitterPeak,
     "{P} C-E peak {F} V, rated {L} V: use a higher-voltage transistor", FigureText::kVolts,
     FigureText::kWholeVolts},
    {FindingKind::kCollectorBasePeak,
     "{P} C-B peak {F} V, rated {L} V: use a higher-voltage transistor", FigureText::kVolts,
     FigureText::kWholeVolts},
    {FindingKind::kTimingResistorPower, "R2 dissipates {F} W: use a resistor rated {L} W or more",
     FigureText::kWatts, FigureText::kResistorRating},
    {FindingKind::kShortPulse,
     "Pulses under 10 microseconds: switching delays and the trigger dominate", FigureText::kNone,
     FigureText::kNone},
    {FindingKind::kElectrolyticLeakage,
     "C1 is electrolytic: its leakage can shorten a pulse this long", FigureText::kNone,
     FigureText::kNone},
}};

// R2's line when its dissipation is beyond every common rating.
constexpr LineTemplate kBeyondResistorRatings{
    FindingKind::kTimingResistorPower, "R2 dissipates {F} W: more than a 50 W resistor can take",
    FigureText::kWatts, FigureText::kNone};

struct ResistorRatingText {
  float watts;
  std::string_view text;
};

constexpr std::array<ResistorRatingText, 8> kResistorRatingTexts{{
    {0.5f, "1/2"},
    {1, "1"},
    {2, "2"},
    {3, "3"},
    {5, "5"},
    {10, "10"},
    {25, "25"},
    {50, "50"},
}};

std::string Decimals(float value, int decimals) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.*f", decimals, static_cast<double>(value));
  return text.data();
}

std::string Written(float value, FigureText form) {
  switch (form) {
    case FigureText::kVolts:
      return Decimals(value, 1);
    case FigureText::kWatts:
      return Decimals(value, 2);
    case FigureText::kWholeVolts:
      return Decimals(value, 0);
    case FigureText::kResistorRating: {
      const auto* rating =
          std::ranges::find(kResistorRatingTexts, value, &ResistorRatingText::watts);
      return rating != kResistorRatingTexts.end() ? std::string(rating->text) : Decimals(value, 2);
    }
    case FigureText::kNone:
      break;
  }
  return {};
}

const LineTemplate& TemplateFor(const Finding& finding) {
  if (finding.kind == FindingKind::kTimingResistorPower && finding.limit == 0) {
    return kBeyondResistorRatings;
  }
  const auto* line = std::ranges::find(kLineTemplates, finding.kind, &LineTemplate::kind);
  return line != kLineTemplates.end() ? *line : kLineTemplates.front();
}

// Three significant digits, as the line shows the expected pulse.
float ThreeSignificantDigits(float value) {
  if (!(value > 0) || !std::isfinite(value)) return value;
  const int leadingPower = static_cast<int>(std::floor(std::log10(static_cast<double>(value))));
  const double scale = std::pow(10.0, 2 - leadingPower);
  return static_cast<float>(std::round(static_cast<double>(value) * scale) / scale);
}

}  // namespace

std::string ExpectedPulseLine(const DesignCheck& check) {
  std::string line = "Expected pulse with these parts:";
  line += console::FormatNumber(ThreeSignificantDigits(check.expectedPulseSeconds));
  line += " Sec (";
  line += check.pulseDifferencePercent < 0 ? '-' : '+';
  line += std::to_string(std::abs(check.pulseDifferencePercent));
  line += "%)";
  return line;
}

std::string FindingLine(const DesignCheck& check, const Finding& finding) {
  const LineTemplate& form = TemplateFor(finding);
  std::string line;
  line.reserve(80);
  for (std::size_t at = 0; at < form.text.size(); ++at) {
    const std::string_view rest = form.text.substr(at);
    if (rest.starts_with("{F}")) {
      line += Written(finding.figure, form.figure);
    } else if (rest.starts_with("{L}")) {
      line += Written(finding.limit, form.limit);
    } else if (rest.starts_with("{P}")) {
      line += check.transistorPart;
    } else {
      line += form.text[at];
      continue;
    }
    at += 2;
  }
  return line;
}

}  // namespace kelvoran
