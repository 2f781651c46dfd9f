#include "design_screen/results_panel.h"

#include <array>
#include <limits>
#include <string_view>

#include "console/number_text.h"
#include "console/product_title.h"
#include "design_screen/design_check_lines.h"

namespace kelvoran {

namespace {

constexpr std::string_view kTriggerNote =
    "Trigger pulse should be no longer then 10% of the output pulse duration.";
constexpr std::string_view kAnotherDesignQuestion = "Do you wish to do another Y/N ";
constexpr int kOhmSign = 234;
constexpr float kUnbounded = std::numeric_limits<float>::infinity();

// A band of a value: the first band whose bound the value lies below (or on,
// for an inclusive bound) gives the factor it is printed with and its suffix.
template <typename Factor>
struct ScaleBand {
  // Bounds are compared with the unscaled value and must rise along a table, because the search
  // stops at the first band that fits.
  float bound;
  bool boundIncluded;
  Factor factor;
  std::string_view suffix;
};

// Resistances in ohms; the factors are single-precision constants.
constexpr std::array<ScaleBand<float>, 4> kResistanceBands{{
    {999.0f, false, 1.0f, ""},
    {999999.0f, true, 0.001f, "K"},
    {22100000.0f, false, 1e-6f, "M"},
    {kUnbounded, true, 1.0f, ""},
}};

// Capacitances in farads; the factors are double-precision constants.
constexpr std::array<ScaleBand<double>, 3> kCapacitorBands{{
    {9e-9f, true, 1e12, "pf"},
    {0.01f, true, 1e6, "uf"},
    {kUnbounded, true, 1.0, "farads"},
}};

template <typename Factor, std::size_t N>
const ScaleBand<Factor>& BandOf(const std::array<ScaleBand<Factor>, N>& bands, float value) {
  // For example, 999 ohms is not below the exclusive first bound and prints as .999 K, and 22
  // megohms still falls under 22.1e6 and prints in M, while 22.1 megohms or more goes back to
  // plain ohms. A capacitor of 4.7e-9 F gives 4700 pf, one of 1e-8 F gives .01 uf.
  for (const ScaleBand<Factor>& band : bands) {
    if (value < band.bound || (band.boundIncluded && value == band.bound)) return band;
  }
  // Both tables end in an inclusive infinite bound, so just a NaN, which fails every comparison,
  // gets here.
  return bands.back();
}

// The product is formed in double, where it is exact, and rounded to single.
template <typename Factor>
float Scaled(float value, const ScaleBand<Factor>& band) {
  return static_cast<float>(static_cast<double>(value) * static_cast<double>(band.factor));
}

struct TransistorRow {
  int row;
  std::string_view label;
};

// Q1 and Q2 are the same part.
constexpr std::array<TransistorRow, 2> kTransistorRows{{{3, "Q1"}, {4, "Q2"}}};

struct ResistorRow {
  int row;
  std::string_view label;
  // A pointer to the member keeps the table constant and reads the value from whichever design is
  // being drawn.
  float MonostableDesign::*value;
};

// R1, R3 and R4 first, all the collector resistor; then R2.
constexpr std::array<ResistorRow, 4> kResistorRows{{
    {5, "R1", &MonostableDesign::standardCollectorResistor},
    {7, "R3", &MonostableDesign::standardCollectorResistor},
    {8, "R4", &MonostableDesign::standardCollectorResistor},
    {6, "R2", &MonostableDesign::standardTimingResistor},
}};

void PrintLabel(console::Console& console, int row, std::string_view label) {
  console.Locate(row, 3);
  console.PrintLine(label);
}

}  // namespace

void PrintResistance(console::Console& console, float ohms) {
  const ScaleBand<float>& band = BandOf(kResistanceBands, ohms);
  console.PrintNumber(Scaled(ohms, band));
  if (!band.suffix.empty()) console.PrintText(band.suffix);
  console.PrintLine(console::Console::RepeatChar(1, kOhmSign));
}

std::string ResistanceText(float ohms) {
  const ScaleBand<float>& band = BandOf(kResistanceBands, ohms);
  return console::FormatNumber(Scaled(ohms, band)) + " " + std::string(band.suffix) +
         console::Console::RepeatChar(1, kOhmSign);
}

// One band supplies both factor and suffix, so the number and its unit cannot disagree.
std::string CapacitorText(float farads) {
  const ScaleBand<double>& unit = BandOf(kCapacitorBands, farads);
  return console::FormatNumber(Scaled(farads, unit)) + " " + std::string(unit.suffix);
}

void DrawResultsPanel(console::Console& console, const DesignResult& result) {
  const MonostableDesign& design = result.design;
  console.SetColor(console::colour::kYellow);
  console.Locate(1, 1);
  console.PrintLine(kProductTitleBar);
  for (const TransistorRow& transistor : kTransistorRows) {
    PrintLabel(console, transistor.row, transistor.label);
    console.Locate(transistor.row, 11);
    console.PrintLine(design.transistorPart);
  }
  for (const ResistorRow& resistor : kResistorRows) {
    PrintLabel(console, resistor.row, resistor.label);
    console.Locate(resistor.row, 10);
    PrintResistance(console, design.*resistor.value);
  }
  const ScaleBand<double>& unit = BandOf(kCapacitorBands, design.timingCapacitor);
  PrintLabel(console, 9, "C1");
  console.Locate(9, 10);
  console.PrintNumber(Scaled(design.timingCapacitor, unit));
  console.PrintLine(unit.suffix);

  const bool pnp = IsPnp(design);
  PrintLabel(console, 10, pnp ? "-Vcc" : "Vcc");
  console.Locate(10, 10);
  if (pnp) console.PrintText("-");
  console.PrintNumber(design.supplyVolts);
  console.PrintLine("Volts");

  PrintLabel(console, 11, "Time");
  console.Locate(11, 10);
  console.PrintNumber(design.pulseSeconds);
  console.PrintLine("Sec");

  console.Locate(24, 5);
  console.PrintLine(kTriggerNote);
  console.Locate(28, 25);
  console.PrintLine(kAnotherDesignQuestion);
  ShowDesignCheck(console, result);
}

void ShowResults(console::Console& console, const DesignResult& result) {
  if (StartOverRequested(result.design)) return;
  DrawResultsPanel(console, result);
  for (;;) {
    const std::string answer = console::Console::LeadingLetter(console.PollKey());
    if (answer == "Y") return;
    if (answer == "N") break;
  }
  console.ClearScreen();
  console.QuitProgram();
}

}  // namespace kelvoran
