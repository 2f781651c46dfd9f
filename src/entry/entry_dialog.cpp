#include "entry/entry_dialog.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/number_parse.h"
#include "console/product_title.h"
#include "entry/entry_limits.h"

namespace kelvoran {

namespace {

using console::Console;

struct Colours {
  int foreground;
  int background;
};

constexpr Colours kClearedScreen{console::colour::kBlack, console::colour::kCyan};
constexpr Colours kBarsAndFields{console::colour::kWhite, console::colour::kBlue};
constexpr Colours kPanel{console::colour::kBlack, console::colour::kLightGrey};

constexpr int kPanelColumn = 19;
constexpr int kPanelWidth = 43;

constexpr std::string_view kInstructionBar =
    "   Provide the required parameters then <ENTER>; <Q> to QUIT;  <S> START OVER   ";
static_assert(kInstructionBar.size() == 80);

struct PanelLine {
  int row;
  std::string_view text;
};

struct Question {
  std::array<PanelLine, 4> lines;
  std::size_t lineCount;
  bool setsPanelColours;  // sets the panel's colours before its lines instead of finding it current
  int fieldRow;
  int fieldColumn;
  int fieldWidth;
  int cursorColumn;
  std::optional<Colours> coloursAfter;  // set once the answer is typed
};

constexpr std::string_view kBlankPanelLine = "                                           ";

// The four questions in the order they are asked.
constexpr std::array<Question, 4> kQuestions{{
    {.lines = {{{7, kBlankPanelLine},
                {8, " NPN design or PNP design.                 "},
                {9, " NOTE: On <ENTER>Computer defaults to NPN. "},
                {10, kBlankPanelLine}}},
     .lineCount = 4,
     .setsPanelColours = true,
     .fieldRow = 8,
     .fieldColumn = 46,
     .fieldWidth = 5,
     .cursorColumn = 47,
     .coloursAfter = std::nullopt},
    {.lines = {{{11, " Supply voltage (in volts)=                "}, {12, kBlankPanelLine}}},
     .lineCount = 2,
     .setsPanelColours = true,
     .fieldRow = 11,
     .fieldColumn = 47,
     .fieldWidth = 5,
     .cursorColumn = 48,
     .coloursAfter = kPanel},
    {.lines = {{{13, " Pulse duration (in seconds)=              "}, {14, kBlankPanelLine}}},
     .lineCount = 2,
     .setsPanelColours = false,
     .fieldRow = 13,
     .fieldColumn = 49,
     .fieldWidth = 10,
     .cursorColumn = 50,
     .coloursAfter = kPanel},
    {.lines = {{{15, " Resistor tolerance (1, 5, or 10)=         "},
                {16, " On <ENTER> computer defualts to 1%.       "},
                {17, kBlankPanelLine}}},
     .lineCount = 3,
     .setsPanelColours = false,
     .fieldRow = 15,
     .fieldColumn = 54,
     .fieldWidth = 4,
     .cursorColumn = 55,
     .coloursAfter = std::nullopt},
}};

constexpr const Question& kDesignTypeQuestion = kQuestions[0];
constexpr const Question& kSupplyQuestion = kQuestions[1];
constexpr const Question& kPulseQuestion = kQuestions[2];
constexpr const Question& kToleranceQuestion = kQuestions[3];

constexpr bool PanelLinesFit(const Question& question) {
  for (std::size_t i = 0; i < question.lineCount; ++i) {
    if (question.lines[i].text.size() != kPanelWidth) return false;
  }
  return true;
}
static_assert(PanelLinesFit(kQuestions[0]) && PanelLinesFit(kQuestions[1]) &&
              PanelLinesFit(kQuestions[2]) && PanelLinesFit(kQuestions[3]));

// Where a rejected answer's message and retry prompt go.
struct RejectionPlace {
  int messageRow;
  int retryRow;
};

constexpr RejectionPlace kSupplyRejectionPlace{11, 12};
constexpr RejectionPlace kPulseRejectionPlace{13, 14};

void SetColours(Console& console, Colours colours) {
  console.SetColor(colours.foreground, colours.background);
}

void PrintAt(Console& console, int row, int column, std::string_view text) {
  console.Locate(row, column);
  console.PrintLine(text);
}

void PrintPanelLines(Console& console, const Question& question) {
  if (question.setsPanelColours) SetColours(console, kPanel);
  for (std::size_t i = 0; i < question.lineCount; ++i) {
    PrintAt(console, question.lines[i].row, kPanelColumn, question.lines[i].text);
  }
}

void SetUpScreen(Console& console) {
  console.SetScreenMode(console::kTextScreen);
  SetColours(console, kClearedScreen);
  console.ClearScreen();
  SetColours(console, kBarsAndFields);
  PrintAt(console, 2, 1, kProductTitleBar);
  // Ending this line on the last row scrolls rows 1 to 24 up by one: the
  // title bar ends up on row 1 and row 24 becomes a blank blue row.
  PrintAt(console, 25, 1, kInstructionBar);
}

// Asks one question and returns the answer, or nullopt once the user asked to
// start over. A request to quit ends the program here.
std::optional<std::string> Ask(Console& console, MonostableDesign& design,
                               const Question& question) {
  PrintPanelLines(console, question);
  SetColours(console, kBarsAndFields);
  PrintAt(console, question.fieldRow, question.fieldColumn,
          Console::RepeatChar(question.fieldWidth, ' '));
  console.Locate(question.fieldRow, question.cursorColumn);
  std::string answer = console.ReadLine("");
  if (question.coloursAfter) SetColours(console, *question.coloursAfter);

  const std::string letter = Console::LeadingLetter(answer);
  if (letter == "Q") {
    // The screen is cleared in whatever colours are current at this point.
    console.ClearScreen();
    console.QuitProgram();
  }
  if (letter == "S") {
    design.startOver = "TRUE";
    return std::nullopt;
  }
  return answer;
}

// Answers a rejected value on the screen and waits for Enter. Whatever is
// typed at the retry prompt, a quit or start-over letter included, is ignored.
void ShowRejection(Console& console, RejectionPlace place, const Rejection& rule) {
  console.Beep();
  PrintAt(console, place.messageRow, kPanelColumn, rule.message);
  console.Locate(place.retryRow, kPanelColumn);
  console.ReadLine(rule.retryPrompt);
}

// Asks a numeric question until its value passes every rule; false when the
// user asked to start over. Every answer is stored, rejected ones included.
bool AskCheckedNumber(Console& console, MonostableDesign& design, const Question& question,
                      std::span<const Rejection> rules, RejectionPlace place, float& field) {
  for (;;) {
    const std::optional<std::string> answer = Ask(console, design, question);
    if (!answer) return false;
    field = console::StoreSingle(console::ParseNumber(*answer));
    const Rejection* rejection = FirstRejection(rules, field);
    if (rejection == nullptr) return true;
    ShowRejection(console, place, *rejection);
  }
}

}  // namespace

void RunEntryDialog(Console& console, MonostableDesign& design) {
  SetUpScreen(console);

  const std::optional<std::string> designType = Ask(console, design, kDesignTypeQuestion);
  if (!designType) return;
  const std::string letter = Console::LeadingLetter(*designType);
  if (letter == "N" || letter == "P") {
    design.designType = letter;
  } else {
    // Anything else, an empty answer included, is an NPN design.
    PrintAt(console, kDesignTypeQuestion.fieldRow, kDesignTypeQuestion.cursorColumn, "NPN");
    design.designType.assign(1, 'N');
  }

  if (!AskCheckedNumber(console, design, kSupplyQuestion, SupplyRejections(design.designType),
                        kSupplyRejectionPlace, design.supplyVolts)) {
    return;
  }
  if (!AskCheckedNumber(console, design, kPulseQuestion, kPulseRejections, kPulseRejectionPlace,
                        design.pulseSeconds)) {
    return;
  }

  const std::optional<std::string> tolerance = Ask(console, design, kToleranceQuestion);
  if (!tolerance) return;
  // No check: a text without a number gives 0, which the computation reads
  // as the 1 % series.
  design.tolerancePercent = console::StoreSingle(console::ParseNumber(*tolerance));
}

}  // namespace kelvoran
