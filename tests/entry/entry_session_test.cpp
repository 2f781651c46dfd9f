// Whole sessions from the title screen: the entry dialog's screens at the
// points that matter, and the ways the program ends from it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "driver/program.h"
#include "support/memory_machine.h"
#include "support/screen_text.h"

namespace kelvoran::testing {
namespace {

// Colour legend: '.' black on cyan (the cleared screen), 'W' bright white on
// blue (bars and fields), 'g' black on light grey (the question panel).
const std::map<std::uint8_t, char> kLegend{{0x30, '.'}, {0x1F, 'W'}, {0x70, 'g'}};

// Both bars are exactly 80 characters, so one piece written at column 1 covers the row.
constexpr std::string_view kTitleBar =
    "                   ZEFT - TRANSISTOR MONOSTABLE MULTIVIBRATOR                   ";
constexpr std::string_view kInstructionBar =
    "   Provide the required parameters then <ENTER>; <Q> to QUIT;  <S> START OVER   ";
// Panel lines are 43 characters and fill columns 19 to 61. Their trailing blanks count, because
// they overwrite what stood there before.
constexpr std::string_view kBlankPanel = "                                           ";
constexpr std::string_view kSupplyPrompt = " Supply voltage (in volts)=                ";
constexpr std::string_view kPulsePrompt = " Pulse duration (in seconds)=              ";
constexpr std::string_view kTolerancePrompt = " Resistor tolerance (1, 5, or 10)=         ";

// A screen row built the way the dialog builds it: pieces written over each
// other at their columns, text and colour letters side by side.
struct ExpectedRow {
  std::string text = std::string(80, ' ');
  std::string colours = std::string(80, '.');

  // Columns count from 1 as on the screen, hence the minus 1. A later piece wins over an earlier
  // one, so the order of the chained calls matters. A piece must end by column 80, or the row
  // grows longer than any real screen row and can't match.
  ExpectedRow& At(int column, std::string_view piece, char colour) {
    text.replace(column - 1, piece.size(), piece);
    colours.replace(column - 1, piece.size(), piece.size(), colour);
    return *this;
  }
  ExpectedRow& Panel(std::string_view line) { return At(19, line, 'g'); }
  // The content is padded with blanks, or cut, to the width. Field(46, "", 5) paints columns 46 to
  // 50; typing starts one column further in, at 47.
  ExpectedRow& Field(int column, std::string_view content, int width) {
    std::string field(content);
    field.resize(width, ' ');
    return At(column, field, 'W');
  }
};

class EntrySession : public ::testing::Test {
 protected:
  // Runs a new program: Enter on the title screen, then the keys ("\r" is
  // Enter). Returns how the program ended, or nullopt while it still waits
  // for a key.
  std::optional<platform::ProgramEnd> Run(std::string_view keys) {
    // A new machine replaces the last one, so nothing carries over between runs, and a test that
    // needs an earlier screen must copy it first.
    machine.emplace();
    machine->Type("\r");
    machine->Type(keys);
    // Running out of keys is the normal way to stop at a prompt. The machine stays in place
    // afterwards, so the screen can be examined as the waiting program left it.
    try {
      return RunProgram(*machine);
    } catch (const platform::ScriptExhausted&) {
      return std::nullopt;
    }
  }

  void ExpectRow(int row, const ExpectedRow& expected) const {
    EXPECT_EQ(TextRow(machine->screen(), row), expected.text) << "row " << row;
    EXPECT_EQ(ColourRow(machine->screen(), row, kLegend), expected.colours)
        << "colours of row " << row;
  }
  void ExpectCursor(int row, int column) const {
    // The machine counts rows and columns from 0, the expectations from 1.
    EXPECT_EQ(machine->screen().cursor.row + 1, row);
    EXPECT_EQ(machine->screen().cursor.column + 1, column);
  }
  std::string Row(int row) const { return TextRow(machine->screen(), row); }
  // Text and colours of all 25 rows go into one string for comparing whole screens. The cursor
  // isn't part of it and needs its own check.
  std::string Screen() const {
    std::string screen;
    for (int row = 1; row <= 25; ++row) {
      screen +=
          TextRow(machine->screen(), row) + "|" + ColourRow(machine->screen(), row, kLegend) + "\n";
    }
    return screen;
  }

  // Empty until Run or a test fills it; the helpers above read through it without checking.
  std::optional<platform::MemoryMachine> machine;
};

TEST_F(EntrySession, FreshDialogAfterTheTitleScreen) {
  ASSERT_EQ(Run(""), std::nullopt);
  ExpectRow(1, ExpectedRow{}.At(1, kTitleBar, 'W'));
  // These are the rows with neither a bar nor a panel line.
  for (int row : {2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}) {
    ExpectRow(row, ExpectedRow{});
  }
  ExpectRow(7, ExpectedRow{}.Panel(kBlankPanel));
  ExpectRow(8, ExpectedRow{}.Panel(" NPN design or PNP design.                 ").Field(46, "", 5));
  ExpectRow(9, ExpectedRow{}.Panel(" NOTE: On <ENTER>Computer defaults to NPN. "));
  ExpectRow(10, ExpectedRow{}.Panel(kBlankPanel));
  ExpectRow(24, ExpectedRow{}.At(1, std::string(80, ' '), 'W'));
  ExpectRow(25, ExpectedRow{}.At(1, kInstructionBar, 'W'));
  ExpectCursor(8, 47);
  EXPECT_TRUE(machine->screen().cursor.visible);
}

// The answers of the dialog's own test, as the screen shows them.
struct DesignTypeDefault {
  const char* typed;
  const char* field;                    // from column 47
  // One volt is refused for both types but for different reasons: too low for NPN, wrong sign for
  // PNP. The message therefore reveals the type without access to the record.
  const char* supplyMessageForOneVolt;  // shows which design type was recorded
};

constexpr const char* kNpnTooLow = " The Supply shouldn't be less then 3 volts.";
constexpr const char* kPnpNeedsNegative = " PNP design requires -Vcc supply.          ";
// A recognised answer stays on the screen as typed, so "n" remains "n", while an empty or unknown
// one is replaced by "NPN".
constexpr DesignTypeDefault kDesignTypeDefaults[] = {
    {"", "NPN", kNpnTooLow},
    {"X", "NPN", kNpnTooLow},
    {"1", "NPN", kNpnTooLow},
    {"n", "n", kNpnTooLow},
    {"N", "N", kNpnTooLow},
    {"p", "p", kPnpNeedsNegative},
    {"Pnp", "Pnp", kPnpNeedsNegative},
    {"PNP", "PNP", kPnpNeedsNegative},
    {"  P", "  P", kPnpNeedsNegative},
};

TEST_F(EntrySession, DesignTypeDefaultsToNpn) {
  for (const DesignTypeDefault& answer : kDesignTypeDefaults) {
    SCOPED_TRACE(std::string("answer \"") + answer.typed + "\"");
    ASSERT_EQ(Run(std::string(answer.typed) + "\r"), std::nullopt);
    ExpectRow(8, ExpectedRow{}
                     .Panel(" NPN design or PNP design.                 ")
                     .Field(46, "", 5)
                     .At(47, answer.field, 'W'));
    ExpectRow(11, ExpectedRow{}.Panel(kSupplyPrompt).Field(47, "", 5));
    ExpectRow(12, ExpectedRow{}.Panel(kBlankPanel));
    ExpectCursor(11, 48);

    // The session is replayed from the title with one more answer, since a stopped run isn't
    // continued.
    ASSERT_EQ(Run(std::string(answer.typed) + "\r1\r"), std::nullopt);
    // Offset 18 and length 43 cut out the panel, columns 19 to 61.
    EXPECT_EQ(Row(11).substr(18, 43), answer.supplyMessageForOneVolt);
  }
}

struct Rejected {
  const char* designType;
  const char* typed;  // from the cursor column of the field
  const char* message;
  const char* retryPrompt;
};

constexpr const char* kTryAgain = " Press <ENTER> to try again.";

// The rows also fix which check wins: -1 for NPN is also below 3 volts, but gets the message about
// the sign. Empty and non-numeric answers are treated like 0.
constexpr Rejected kRejectedSupplies[] = {
    {"N", "-1", " NPN design requires +Vcc supply.          ", kTryAgain},
    {"N", "2.99", " The Supply shouldn't be less then 3 volts.", kTryAgain},
    {"N", "0", " The Supply shouldn't be less then 3 volts.", kTryAgain},
    {"N", "", " The Supply shouldn't be less then 3 volts.", kTryAgain},
    {"N", "abc", " The Supply shouldn't be less then 3 volts.", kTryAgain},
    // The 42-character message leaves column 61 as it was: here a z typed there.
    {"N", "40.01        z", " Must be 40 volts or less for this design.", kTryAgain},
    {"P", "5", " PNP design requires -Vcc supply.          ", kTryAgain},
    {"P", "-2.99", " Supply shouldn't be more then -3 volts.   ", kTryAgain},
    {"P", "0", " Supply shouldn't be more then -3 volts.   ", kTryAgain},
    {"P", "", " Supply shouldn't be more then -3 volts.   ", kTryAgain},
    {"P", "-80.5", " Must be -80 volts or more for this design.", kTryAgain},
};

TEST_F(EntrySession, RejectedSupplyThenTheAcceptedOne) {
  for (const Rejected& rejected : kRejectedSupplies) {
    SCOPED_TRACE(std::string(rejected.designType) + " \"" + rejected.typed + "\"");
    const std::string answers = std::string(rejected.designType) + "\r" + rejected.typed + "\r";
    ASSERT_EQ(Run(answers), std::nullopt);
    // The layers follow the order of drawing: prompt, field, typed text, then the message over all
    // of them. Only what was typed beyond the message's end stays visible.
    ExpectRow(11, ExpectedRow{}
                      .Panel(kSupplyPrompt)
                      .Field(47, "", 5)
                      .At(48, rejected.typed, 'W')
                      .At(19, rejected.message, 'g'));
    ExpectRow(12, ExpectedRow{}.Panel(kBlankPanel).At(19, rejected.retryPrompt, 'g'));
    // The retry prompt is 28 characters from column 19, which leaves the cursor at 19 + 28 = 47.
    ExpectCursor(12, 47);
    EXPECT_EQ(machine->bellCount(), 1);

    const std::string accepted = rejected.designType == std::string("P") ? "-12" : "12";
    // The extra Enter leaves the retry prompt. The question must then be redrawn clean, with no
    // trace of the message, before the new answer is typed into it.
    ASSERT_EQ(Run(answers + "\r" + accepted + "\r"), std::nullopt);
    ExpectRow(11, ExpectedRow{}.Panel(kSupplyPrompt).Field(47, "", 5).At(48, accepted, 'W'));
    ExpectRow(12, ExpectedRow{}.Panel(kBlankPanel));
    ExpectRow(13, ExpectedRow{}.Panel(kPulsePrompt).Field(49, "", 10));
    ExpectRow(14, ExpectedRow{}.Panel(kBlankPanel));
    ExpectCursor(13, 50);
  }
}

// These texts are compared with the screen letter by letter, spelling and trailing blanks
// included, so a change on one side needs the same change on the other.
constexpr Rejected kRejectedPulses[] = {
    {"N", "-1", " Pluse duration must be positive.        ", kTryAgain},
    {"N", "0", " Pulse duration must be greater then 0.  ", " Press <ENTER> to try agian."},
    {"N", "", " Pulse duration must be greater then 0.  ", " Press <ENTER> to try agian."},
    // The two range messages differ in length: the x and y typed in columns
    // 60 and 61 show how far each reaches.
    {"N", "5e-10     xy", " Beyond design range.                     ", kTryAgain},
    {"N", "100001    xy", " Beyond design range.                    ", kTryAgain},
};

TEST_F(EntrySession, RejectedPulseThenTheAcceptedOne) {
  for (const Rejected& rejected : kRejectedPulses) {
    SCOPED_TRACE(std::string("\"") + rejected.typed + "\"");
    const std::string answers = std::string("N\r12\r") + rejected.typed + "\r";
    ASSERT_EQ(Run(answers), std::nullopt);
    ExpectRow(13, ExpectedRow{}
                      .Panel(kPulsePrompt)
                      .Field(49, "", 10)
                      .At(50, rejected.typed, 'W')
                      .At(19, rejected.message, 'g'));
    ExpectRow(14, ExpectedRow{}.Panel(kBlankPanel).At(19, rejected.retryPrompt, 'g'));
    ExpectCursor(14, 47);
    EXPECT_EQ(machine->bellCount(), 1);

    // The accepted pulse leads to the tolerance question, whose rows and cursor are checked here
    // as well.
    ASSERT_EQ(Run(answers + "\r0.001\r"), std::nullopt);
    ExpectRow(13, ExpectedRow{}.Panel(kPulsePrompt).Field(49, "", 10).At(50, "0.001", 'W'));
    ExpectRow(14, ExpectedRow{}.Panel(kBlankPanel));
    ExpectRow(15, ExpectedRow{}.Panel(kTolerancePrompt).Field(54, "", 4));
    ExpectRow(16, ExpectedRow{}.Panel(" On <ENTER> computer defualts to 1%.       "));
    ExpectRow(17, ExpectedRow{}.Panel(kBlankPanel));
    ExpectCursor(15, 55);
  }
}

TEST_F(EntrySession, QuitAtARetryPromptOnlyAsksAgain) {
  // The Q is typed at the retry prompt, not at a question, so the run must still be waiting, with
  // the supply question drawn again and its field empty.
  ASSERT_EQ(Run("N\r1\rQ\r"), std::nullopt);
  ExpectRow(11, ExpectedRow{}.Panel(kSupplyPrompt).Field(47, "", 5));
  ExpectRow(12, ExpectedRow{}.Panel(kBlankPanel));
  ExpectCursor(11, 48);
}

TEST_F(EntrySession, StartOverAtEachQuestionDrawsAFreshDialog) {
  ASSERT_EQ(Run(""), std::nullopt);
  // Kept as a copy, because the next Run discards the machine it came from.
  const std::string fresh = Screen();
  // One script for each of the four questions, in order. The supply of -5 is needed to get a PNP
  // design past the second one.
  for (const char* keys : {"S\r", "P\rs\r", "P\r-5\rstart\r", "N\r12\r0.001\rS\r"}) {
    SCOPED_TRACE(keys);
    ASSERT_EQ(Run(keys), std::nullopt);
    EXPECT_EQ(Screen(), fresh);
    ExpectCursor(8, 47);
  }
  // The next dialog runs as the first did.
  ASSERT_EQ(Run("P\r-5\rS\r\r1\r"), std::nullopt);
  EXPECT_EQ(Row(11).substr(18, 43), " The Supply shouldn't be less then 3 volts.");
}

struct Quit {
  const char* keys;
  // Clearing fills every row with the current colours, so the letter differs by question: 'W' at
  // the first and last, 'g' at the two between.
  char clearedColour;  // the colours current when the answer came
};

constexpr Quit kQuits[] = {
    {"Q\r", 'W'},
    {"N\rq\r", 'g'},
    {"N\r12\rquit\r", 'g'},
    {"N\r12\r0.001\rQ\r", 'W'},
};

TEST_F(EntrySession, QuitAtEachQuestionClearsTheScreenAndEndsWithExitCodeZero) {
  for (const Quit& quit : kQuits) {
    SCOPED_TRACE(quit.keys);
    const auto end = Run(quit.keys);
    // An empty result would mean that the program still waits for a key, and the lines below could
    // not read it.
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->exitCode, 0);
    EXPECT_EQ(end->reportLine, "");
    const ExpectedRow cleared = ExpectedRow{}.At(1, std::string(80, ' '), quit.clearedColour);
    for (int row = 1; row <= 25; ++row) ExpectRow(row, cleared);
    EXPECT_TRUE(machine->screen().cursor.visible);
  }
}

TEST_F(EntrySession, AnswerWithACommaIsReadAgain) {
  // The notice appears at the left edge two rows below the supply question, and the new answer is
  // typed on the row after it.
  ASSERT_EQ(Run("N\r12,5\r"), std::nullopt);
  EXPECT_EQ(Row(13).substr(0, 15), "Redo from start");
  ExpectCursor(14, 1);

  ASSERT_EQ(Run("N\r12,5\r12\r"), std::nullopt);
  EXPECT_EQ(Row(13).substr(0, 15), "Redo from start");
  // The pulse question is drawn from column 19, so the notice in columns 1 to 15 of the same row
  // survives beside it.
  EXPECT_EQ(Row(13).substr(18, 43), kPulsePrompt);
  ExpectCursor(13, 50);
  // Asking again because of a comma isn't a rejection by the dialog, so no bell sounds.
  EXPECT_EQ(machine->bellCount(), 0);
}

struct Failure {
  const char* keys;
  const char* reportStart;
  // The questions stand on rows 11, 13 and 15, which gives 13, 15 and 17.
  int messageRow;  // two rows below the answer
};

// 1E400 is too large even for a double, while 1E39 only fails to fit a single; both must end in
// the same overflow report.
constexpr Failure kFailures[] = {
    {"N\r2.5%\r", "Type mismatch in module KELVORAN at address ", 13},
    {"N\r12\r2.5%\r", "Type mismatch in module KELVORAN at address ", 15},
    {"N\r12\r1\r2.5%\r", "Type mismatch in module KELVORAN at address ", 17},
    {"N\r1E400\r", "Overflow in module KELVORAN at address ", 13},
    {"N\r12\r1E400\r", "Overflow in module KELVORAN at address ", 15},
    {"N\r12\r1\r1E400\r", "Overflow in module KELVORAN at address ", 17},
    {"N\r1E39\r", "Overflow in module KELVORAN at address ", 13},
};

TEST_F(EntrySession, MalformedOrHugeNumberEndsWithTheFailureReport) {
  for (const Failure& failure : kFailures) {
    SCOPED_TRACE(failure.keys);
    machine.emplace();
    machine->Type("\r");
    machine->Type(failure.keys);
    // This key is for the report's closing prompt. It is scripted apart from the answers because
    // keys typed before that prompt is ready are thrown away.
    machine->TypeAfterDiscard("x");
    // Called directly and not through Run: the program has to end here, so running out of keys
    // must not be turned into an empty result.
    const platform::ProgramEnd end = RunProgram(*machine);
    EXPECT_EQ(end.exitCode, 255);
    const std::string start = failure.reportStart;
    EXPECT_EQ(end.reportLine.substr(0, start.size()), start);
    // Four digits, a colon and four digits make 9 characters. Only the length is checked, not the
    // location itself.
    EXPECT_EQ(end.reportLine.size(), start.size() + 9);  // the XXXX:YYYY location
    EXPECT_EQ(Row(failure.messageRow).substr(0, end.reportLine.size()), end.reportLine);
    EXPECT_EQ(Row(failure.messageRow + 2).substr(0, 31), "Hit any key to return to system");
    // Shows that the x was really taken, so the program did wait for a key before ending.
    EXPECT_EQ(machine->keysLeft(), 0u);
  }
}

}  // namespace
}  // namespace kelvoran::testing
