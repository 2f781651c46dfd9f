#include "design_screen/design_check_lines.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace kelvoran {

namespace {

constexpr int kColumn = 5;
constexpr std::size_t kLongestLine = 74;
constexpr int kExpectedPulseRow = 19;
// The blue rows below the schematic that the screen leaves free: row 24
// holds the trigger note, row 28 the question.
constexpr std::array<int, 7> kFindingRows{20, 21, 22, 23, 25, 26, 27};
static_assert(kFindingRows.size() + 1 >= DesignCheck::kMostFindings);

}  // namespace

void ShowDesignCheck(console::Console& console, const DesignResult& result) {
  if (StartOverRequested(result.design)) return;
  const int cursorRow = console.cursorRow();
  const int column = console.cursorColumn();
  const int foreground = console.foreground();

  const DesignCheck& check = result.check;
  const std::span<const Finding> below = FindingsBelowPulse(check);
  // Every finding has its row; the notes take the rows left, in order. Where
  // they are too few, the band moves onto the expected pulse's own line.
  const std::size_t freeRows = kFindingRows.size() - std::min(below.size(), kFindingRows.size());
  std::span<const Finding> notes = check.notes();
  std::string pulseLine = ExpectedPulseLine(check);
  if (notes.size() > freeRows && check.band) {
    if (std::string withBand = ExpectedPulseLineWithBand(check); withBand.size() <= kLongestLine) {
      pulseLine = std::move(withBand);
      notes = notes.subspan(1);
    }
  }
  notes = notes.first(std::min(notes.size(), freeRows));

  console.SetColor(check.willTime() ? console::colour::kWhite : console::colour::kLightRed);
  console.Locate(kExpectedPulseRow, kColumn);
  console.PrintLine(pulseLine);
  std::size_t row = 0;
  for (const Finding& note : notes) {
    console.Locate(kFindingRows.at(row++), kColumn);
    console.PrintLine(FindingLine(check, note));
  }
  console.SetColor(console::colour::kLightRed);
  for (const Finding& finding : below.first(std::min(below.size(), kFindingRows.size() - row))) {
    console.Locate(kFindingRows.at(row++), kColumn);
    console.PrintLine(FindingLine(check, finding));
  }

  console.SetColor(foreground);
  console.Locate(cursorRow, column);
}

}  // namespace kelvoran
