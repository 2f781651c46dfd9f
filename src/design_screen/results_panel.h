#pragma once

#include <string>

#include "console/console.h"
#include "design/design_result.h"

namespace kelvoran {

// Lists the components in the schematic's panel, with the design check's
// lines and the question whether to do another design, and waits for its
// answer: Y returns, N clears the screen and ends the program.
void ShowResults(console::Console& console, const DesignResult& result);

// The panel, the check's lines and the question as they stand before the
// answer.
void DrawResultsPanel(console::Console& console, const DesignResult& result);

// Prints a resistance scaled to ohms, K or M, followed by the ohm sign and
// the end of the line.
void PrintResistance(console::Console& console, float ohms);

// What the panel shows for a resistance and for the timing capacitor, in
// code page 437: the number text and its blank, then "K" or "M" and the ohm
// sign (" 12 K\xEA"), or the capacitor's unit (" .1 uf").
std::string ResistanceText(float ohms);
std::string CapacitorText(float farads);

}  // namespace kelvoran
