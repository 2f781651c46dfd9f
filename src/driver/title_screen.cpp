#include "driver/title_screen.h"

#include <array>
#include <string_view>

namespace kelvoran {

namespace {

struct PlacedText {
  int row;
  int column;
  std::string_view text;
};

// A piece of a frame or a shadow: count copies of one character.
struct PlacedRun {
  int row;
  int column;
  int count;
  int code;
};

constexpr std::string_view kFamilyTitleLine =
    "                                      ZEFT                                      ";
constexpr std::string_view kContinueLine =
    "                            Press <ENTER> to continue.                          ";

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

constexpr int kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188;
constexpr int kVertical = 186, kHorizontal = 205;

constexpr std::array<PlacedRun, 26> kFrames{{
    {5, 20, 1, kTopLeft},      {5, 21, 41, kHorizontal},  {5, 62, 1, kTopRight},
    {6, 20, 1, kVertical},     {6, 62, 1, kVertical},     {7, 20, 1, kVertical},
    {7, 62, 1, kVertical},     {8, 20, 1, kBottomLeft},   {8, 21, 41, kHorizontal},
    {8, 62, 1, kBottomRight},

    {11, 20, 1, kTopLeft},     {11, 21, 41, kHorizontal}, {11, 62, 1, kTopRight},
    {12, 20, 1, kVertical},    {12, 62, 1, kVertical},    {13, 20, 1, kVertical},
    {13, 62, 1, kVertical},    {14, 20, 1, kVertical},    {14, 62, 1, kVertical},
    {15, 20, 1, kVertical},    {15, 62, 1, kVertical},    {16, 20, 1, kVertical},
    {16, 62, 1, kVertical},    {17, 20, 1, kBottomLeft},  {17, 21, 41, kHorizontal},
    {17, 62, 1, kBottomRight},
}};

// Each shadow lies one row below and two columns right of its frame.
constexpr std::array<PlacedRun, 12> kShadows{{
    {6, 63, 2, ' '},
    {7, 63, 2, ' '},
    {8, 63, 2, ' '},
    {9, 22, 43, ' '},
    {12, 63, 2, ' '},
    {13, 63, 2, ' '},
    {14, 63, 2, ' '},
    {15, 63, 2, ' '},
    {16, 63, 2, ' '},
    {17, 63, 2, ' '},
    {18, 63, 2, ' '},
    {18, 22, 43, ' '},
}};

static_assert(kFamilyTitleLine.size() == 80 && kContinueLine.size() == 80);
static_assert(kHeadingTexts[1].text.size() == 41 && kHeadingTexts[2].text.size() == 41);

template <std::size_t N>
void PrintTexts(console::Console& console, const std::array<PlacedText, N>& texts) {
  for (const PlacedText& placed : texts) {
    console.Locate(placed.row, placed.column);
    console.PrintLine(placed.text);
  }
}

template <std::size_t N>
void PrintRuns(console::Console& console, const std::array<PlacedRun, N>& runs) {
  for (const PlacedRun& run : runs) {
    console.Locate(run.row, run.column);
    console.PrintLine(console::Console::RepeatChar(run.count, run.code));
  }
}

}  // namespace

void ShowTitleScreen(console::Console& console) {
  console.SetColor(1, 3);
  console.ClearScreen();
  console.SetColor(15, 1);
  PrintTexts(console, kHeadingTexts);
  console.SetColor(14, 9);
  PrintRuns(console, kFrames);
  console.SetColor(0, 0);
  PrintRuns(console, kShadows);
  console.SetColor(15, 1);
  PrintTexts(console, kDescriptionTexts);
  // Ending this line on the last row scrolls everything above up one row.
  console.Locate(25, 1);
  console.PrintLine(kContinueLine);
  console.Locate(25, 55);
  console.ReadLine("");
}

}  // namespace kelvoran
