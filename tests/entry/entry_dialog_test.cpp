// The entry dialog on its own: what it records for each kind of answer.
#include "entry/entry_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "support/console_fixture.h"

namespace kelvoran::testing {
namespace {

class EntryDialog : public ConsoleTest {
 protected:
  // Types the keys ("\r" is Enter) and runs the dialog until it returns.
  void Run(std::string_view keys) {
    machine.Type(keys);
    RunEntryDialog(console, design);
    // Keys left over mean that an answer was taken earlier than the script intended, which the
    // recorded values alone might not show.
    EXPECT_EQ(machine.keysLeft(), 0u) << "the dialog returned before the script ended";
  }

  // The record outlives a single Run, so tests that loop over cases reset it first.
  MonostableDesign design;
};

TEST_F(EntryDialog, RecordsTheFourAnswers) {
  Run("N\r12\r0.001\r5\r");
  EXPECT_EQ(design.designType, "N");
  EXPECT_EQ(design.supplyVolts, 12.0f);
  EXPECT_EQ(design.pulseSeconds, 0.001f);
  EXPECT_EQ(design.tolerancePercent, 5.0f);
  EXPECT_EQ(design.startOver, "");
  EXPECT_EQ(machine.bellCount(), 0);
}

// What the field shows for each of these is the session test's.
struct DesignTypeAnswer {
  const char* typed;
  const char* designType;
};

// A first letter P in either case, even after blanks, records "P"; everything else here, the empty
// answer included, records "N".
constexpr DesignTypeAnswer kDesignTypeAnswers[] = {
    {"", "N"},  {"X", "N"},   {"1", "N"},   {"n", "N"},   {"N", "N"},
    {"p", "P"}, {"Pnp", "P"}, {"PNP", "P"}, {"  P", "P"},
};

TEST_F(EntryDialog, DesignTypeWithTheNpnDefault) {
  for (const DesignTypeAnswer& answer : kDesignTypeAnswers) {
    SCOPED_TRACE(std::string("answer \"") + answer.typed + "\"");
    design = {};
    // The supply's sign must suit the type, or the dialog would reject it and the remaining keys
    // would answer the wrong prompts. Wrapping "P" in a string compares text instead of pointers.
    const std::string supply = answer.designType == std::string("P") ? "-12" : "12";
    Run(std::string(answer.typed) + "\r" + supply + "\r0.001\r5\r");
    EXPECT_EQ(design.designType, answer.designType);
  }
}

struct NumberAnswers {
  const char* keys;  // from the design type to the tolerance, retries included
  float supplyVolts;
  float pulseSeconds;
  float tolerancePercent;
  int bells;
};

// A rejected answer takes two Enters, one to send it and one to leave the retry prompt. In the
// first retry row 2.99, an empty answer, abc and 40.01 are each refused before 12 passes, hence
// four bells. The limits themselves are accepted: 3 and 40 volts, 1e-9 and 100000 seconds.
constexpr NumberAnswers kNumberAnswers[] = {
    {"N\r3\r1\r1\r", 3.0f, 1.0f, 1.0f, 0},
    {"N\r40\r1\r1\r", 40.0f, 1.0f, 1.0f, 0},
    {"N\r12V\r1\r1\r", 12.0f, 1.0f, 1.0f, 0},
    {"P\r-3\r1\r1\r", -3.0f, 1.0f, 1.0f, 0},
    {"P\r-80\r1\r1\r", -80.0f, 1.0f, 1.0f, 0},
    // Every rejected answer is stored and replaced by the next one.
    {"N\r2.99\r\r\r\rabc\r\r40.01\r\r12\r1\r1\r", 12.0f, 1.0f, 1.0f, 4},
    {"P\r5\r\r-2.99\r\r-80.5\r\r-9\r1\r1\r", -9.0f, 1.0f, 1.0f, 3},
    {"N\r12\r1e-9\r1\r", 12.0f, 1e-9f, 1.0f, 0},
    {"N\r12\r100000\r1\r", 12.0f, 100000.0f, 1.0f, 0},
    {"N\r12\r\r\r0\r\r-1\r\r5e-10\r\r100001\r\r0.5\r1\r", 12.0f, 0.5f, 1.0f, 5},
    // The tolerance is stored without a check.
    {"N\r12\r1\r\r", 12.0f, 1.0f, 0.0f, 0},
    {"N\r12\r1\r10%\r", 12.0f, 1.0f, 10.0f, 0},
    {"N\r12\r1\rabc\r", 12.0f, 1.0f, 0.0f, 0},
    {"N\r12\r1\r-5\r", 12.0f, 1.0f, -5.0f, 0},
};

TEST_F(EntryDialog, NumbersAreCheckedAndStoredAsSingles) {
  for (const NumberAnswers& answers : kNumberAnswers) {
    SCOPED_TRACE(answers.keys);
    design = {};
    // The machine is shared by all rows and its bell count keeps growing, so only the difference
    // belongs to this row.
    const int bellsBefore = machine.bellCount();
    Run(answers.keys);
    EXPECT_EQ(design.supplyVolts, answers.supplyVolts);
    EXPECT_EQ(design.pulseSeconds, answers.pulseSeconds);
    EXPECT_EQ(design.tolerancePercent, answers.tolerancePercent);
    EXPECT_EQ(machine.bellCount() - bellsBefore, answers.bells);
    EXPECT_EQ(design.startOver, "");
  }
}

TEST_F(EntryDialog, QuitAndStartOverAtARetryPromptAreIgnored) {
  // Supply 1 and pulse 0 are refused; the S and Q that follow land on the retry prompts, and 12
  // and 0.5 then answer the repeated questions.
  Run("N\r1\rS\r12\r0\rQ\r0.5\r5\r");
  EXPECT_EQ(design.startOver, "");
  EXPECT_EQ(design.supplyVolts, 12.0f);
  EXPECT_EQ(design.pulseSeconds, 0.5f);
  EXPECT_EQ(design.tolerancePercent, 5.0f);
}

struct StartOver {
  const char* keys;
  const char* designType;
  float supplyVolts;
  float pulseSeconds;
};

// In the third row 1 volt was refused, yet it is still in the record when the repeated question
// gets "start".
constexpr StartOver kStartOvers[] = {
    {"S\r", "", 0.0f, 0.0f},
    {"P\rs\r", "P", 0.0f, 0.0f},
    {"N\r1\r\rstart\r", "N", 1.0f, 0.0f},
    {"N\r12\r0.001\rSTART OVER\r", "N", 12.0f, 0.001f},
};

TEST_F(EntryDialog, StartOverLeavesAtOnceKeepingWhatWasWritten) {
  for (const StartOver& startOver : kStartOvers) {
    SCOPED_TRACE(startOver.keys);
    design = {};
    Run(startOver.keys);
    EXPECT_EQ(design.startOver, "TRUE");
    EXPECT_EQ(design.designType, startOver.designType);
    EXPECT_EQ(design.supplyVolts, startOver.supplyVolts);
    EXPECT_EQ(design.pulseSeconds, startOver.pulseSeconds);
    // Starting over happens at the tolerance question at the latest, so no tolerance has been
    // stored in any row.
    EXPECT_EQ(design.tolerancePercent, 0.0f);
  }
}

TEST_F(EntryDialog, NumberBeyondTheSingleRangeOverflows) {
  // 1E39 is fine as a double but above the largest single, about 3.4E38. The three scripts place
  // it at the supply, the pulse and the tolerance, whose value is otherwise unchecked.
  for (const char* keys : {"N\r1E39\r", "N\r12\r1E39\r", "N\r12\r1\r-1E39\r"}) {
    SCOPED_TRACE(keys);
    design = {};
    machine.Type(keys);
    // The dialog leaves by an error here, so the call is wrapped directly instead of going through
    // Run.
    EXPECT_EQ(ErrorNumberOf([&] { RunEntryDialog(console, design); }), 6);
  }
}

}  // namespace
}  // namespace kelvoran::testing
