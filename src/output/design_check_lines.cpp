#include "output/design_check_lines.h"

#include <array>
#include <cstddef>

#include "design/design_check.h"

namespace kelvoran {

namespace {

constexpr int kColumn = 5;
constexpr int kExpectedPulseRow = 19;
// The blue rows below the schematic that the screen leaves free: row 24
// holds the trigger note, row 28 the question.
constexpr std::array<int, 7> kFindingRows{20, 21, 22, 23, 25, 26, 27};
static_assert(kFindingRows.size() + 1 >= DesignCheck::kMostFindings);

}  // namespace

void ShowDesignCheck(console::Console& console, const MonostableDesign& design) {
  if (StartOverRequested(design)) return;
  const int row = console.cursorRow();
  const int column = console.cursorColumn();
  const int foreground = console.foreground();

  const DesignCheck check = CheckDesign(design);
  console.SetColor(check.willTime() ? console::colour::kWhite : console::colour::kLightRed);
  console.Locate(kExpectedPulseRow, kColumn);
  console.PrintLine(ExpectedPulseLine(check));
  console.SetColor(console::colour::kLightRed);
  const std::span<const Finding> below = FindingsBelowPulse(check);
  for (std::size_t index = 0; index < below.size() && index < kFindingRows.size(); ++index) {
    console.Locate(kFindingRows[index], kColumn);
    console.PrintLine(FindingLine(check, below[index]));
  }

  console.SetColor(foreground);
  console.Locate(row, column);
}

}  // namespace kelvoran
