/*
 * Paints a two-box greeting on an 80-column text console in layers, then waits for Enter. Texts
 * and boxes are constant tables of screen positions counted from 1, and small helpers turn each
 * entry into a Locate followed by a PrintLine. Colours are console state that the helpers leave
 * alone, so each group has to be printed right after its own SetColor. The prompt comes last,
 * since its line end moves the finished picture.
 */
#include "title/title_screen.h"

#include <array>
#include <string_view>

namespace kelvoran {

namespace {

struct PlacedText {
  int row;
  int column;
  std::string_view text;
};

// A double-line frame around the texts from row top + 1 to bottom - 1, with a
// drop shadow one row below and two columns right of it.
struct FramedBox {
  int top;
  int bottom;
  int left;
  int right;
};

constexpr std::string_view kFamilyTitleLine =
    "                                      ZEFT                                      ";
constexpr std::string_view kContinueLine =
    "                            Press <ENTER> to continue.                          ";

// Rows here and in the tables below are one more than where the user sees them, because of the
// final scroll: the title printed on row 2 ends up on row 1.
constexpr std::array<PlacedText, 3> kHeadingTexts{{
    {2, 1, kFamilyTitleLine},
    {6, 21, "   TRANSISTOR MONOSTABLE MULTIVIBRATOR   "},
    {7, 21, "     One-shot pulse generator design     "},
}};

constexpr std::array<PlacedText, 5> kDescriptionTexts{{
    {12, 21, "       This program computes the values  "},
    {13, 21, " of the components required to build a   "},
    {14, 21, " transistor monostable multivibrator.    "},
    {15, 21, " This design uses a single supply rail   "},
    {16, 21, " and NPN or PNP transistors.             "},
}};

constexpr std::array<FramedBox, 2> kBoxes{{
    {.top = 5, .bottom = 8, .left = 20, .right = 62},
    {.top = 11, .bottom = 17, .left = 20, .right = 62},
}};

static_assert(kFamilyTitleLine.size() == 80 && kContinueLine.size() == 80);
// A box from column 20 to 62 has 62 - 20 - 1 = 41 columns inside, so a text of 41 characters
// leaves no cyan gap before the right border.
static_assert(kHeadingTexts[1].text.size() == 41 && kHeadingTexts[2].text.size() == 41);

template <std::size_t N>
void PrintTexts(console::Console& console, const std::array<PlacedText, N>& texts) {
  for (const PlacedText& placed : texts) {
    console.Locate(placed.row, placed.column);
    console.PrintLine(placed.text);
  }
}

void PrintRun(console::Console& console, int row, int column, int count, int code) {
  console.Locate(row, column);
  console.PrintLine(console::Console::RepeatChar(count, code));
}

void PrintFrame(console::Console& console, const FramedBox& box) {
  constexpr int kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188;
  constexpr int kVertical = 186, kHorizontal = 205;
  const int inside = box.right - box.left - 1;
  PrintRun(console, box.top, box.left, 1, kTopLeft);
  PrintRun(console, box.top, box.left + 1, inside, kHorizontal);
  PrintRun(console, box.top, box.right, 1, kTopRight);
  for (int row = box.top + 1; row < box.bottom; ++row) {
    PrintRun(console, row, box.left, 1, kVertical);
    PrintRun(console, row, box.right, 1, kVertical);
  }
  PrintRun(console, box.bottom, box.left, 1, kBottomLeft);
  PrintRun(console, box.bottom, box.left + 1, inside, kHorizontal);
  PrintRun(console, box.bottom, box.right, 1, kBottomRight);
}

// For the first box the side strip covers columns 63 and 64 on rows 6 to 8, and the bottom strip
// covers row 9 from column 22 for 43 cells, so both end at column 64.
void PrintShadow(console::Console& console, const FramedBox& box) {
  for (int row = box.top + 1; row <= box.bottom; ++row) {
    PrintRun(console, row, box.right + 1, 2, ' ');
  }
  PrintRun(console, box.bottom + 1, box.left + 2, box.right - box.left + 1, ' ');
}

}  // namespace

void ShowTitleScreen(console::Console& console) {
  using namespace console::colour;
  console.SetColor(kBlue, kCyan);
  console.ClearScreen();
  console.SetColor(kWhite, kBlue);
  PrintTexts(console, kHeadingTexts);
  // A light-blue background shows as blue on the text screen, so each frame
  // is yellow on the same blue as the texts inside it.
  console.SetColor(kYellow, kLightBlue);
  for (const FramedBox& box : kBoxes) PrintFrame(console, box);
  console.SetColor(kBlack, kBlack);
  for (const FramedBox& box : kBoxes) PrintShadow(console, box);
  console.SetColor(kWhite, kBlue);
  PrintTexts(console, kDescriptionTexts);
  // Ending this line on the last row scrolls everything above up one row.
  console.Locate(25, 1);
  console.PrintLine(kContinueLine);
  // Column 55 is the one right after the prompt's full stop. The answer is not used; the read is
  // only there to wait.
  console.Locate(25, 55);
  console.ReadLine("");
}

}  // namespace kelvoran
