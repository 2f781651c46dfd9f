#include "output/design_check_lines.h"

#include <algorithm>
#include <cstddef>

#include "design/design_check.h"

namespace kelvoran {

namespace {

constexpr int kColumn = 5;
constexpr int kExpectedPulseRow = 19;
constexpr int kFirstFindingRow = 20;
constexpr std::size_t kFindingRows = 3;

}  // namespace

void ShowDesignCheck(console::Console& console, const MonostableDesign& design) {
  if (StartOverRequested(design)) return;
  const int row = console.cursorRow();
  const int column = console.cursorColumn();
  const int foreground = console.foreground();

  const DesignCheck check = CheckDesign(design);
  console.SetColor(console::colour::kWhite);
  console.Locate(kExpectedPulseRow, kColumn);
  console.PrintLine(ExpectedPulseLine(check));
  console.SetColor(console::colour::kLightRed);
  const std::size_t shown = std::min(check.findings().size(), kFindingRows);
  for (std::size_t index = 0; index < shown; ++index) {
    console.Locate(kFirstFindingRow + static_cast<int>(index), kColumn);
    console.PrintLine(FindingLine(check, check.findings()[index]));
  }

  console.SetColor(foreground);
  console.Locate(row, column);
}

}  // namespace kelvoran
