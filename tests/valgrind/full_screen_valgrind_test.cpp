// The full-screen program under valgrind on a pty for a whole session: the
// title, two designs, quit. Valgrind keeps a signal for itself, and its
// memory checking sees what the sanitizer builds cannot (reads of memory
// never written, in an optimised build).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>

#include "support/program_screens.h"
#include "support/pty_terminal.h"

namespace kelvoran::testing {
namespace {

using namespace std::chrono_literals;

// Everything takes tens of times longer under valgrind.
constexpr auto kPatience = 60s;
// Valgrind exits with this instead of the program's own code when it found errors. It must differ
// from 0, the status the test expects.
constexpr int kValgrindFound = 99;

// The first executable match in PATH order, or an empty string when there is none; an unset PATH
// falls back to the usual system folders.
std::string ValgrindOnPath() {
  std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(path, folder, ':')) {
    std::string candidate = folder + "/valgrind";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

TEST(FullScreenUnderValgrind, TitleTwoDesignsAndQuitWithoutAnErrorOrALeak) {
  const std::string valgrind = ValgrindOnPath();
  ASSERT_FALSE(valgrind.empty()) << "valgrind is not installed "
                                    "(scripts/install-dependencies.sh --test installs it)";
  PtyTerminal::Options options;
  options.rows = kGraphicsRows;
  // Indirect leaks count as errors only because they are listed explicitly. Memory still reachable
  // at exit is left out of both lists and does not fail the test.
  options.launcher = {valgrind,
                      "--error-exitcode=" + std::to_string(kValgrindFound),
                      "--leak-check=full",
                      "--show-leak-kinds=definite,indirect,possible",
                      "--errors-for-leak-kinds=definite,indirect,possible",
                      "--track-origins=yes"};
  PtyTerminal terminal(KELVORAN_BINARY, options);
  // Two views of one terminal: the questions are answered through the first, the results awaited
  // through the second.
  const ScreenView text(terminal, kTextRows);
  const ScreenView graphics(terminal, kGraphicsRows);
  ASSERT_TRUE(terminal.WaitForText(kTitlePrompt, kPatience))
      << terminal.ScreenDump() << terminal.errorOutput();
  terminal.Send("\r");
  for (const DesignAnswers& answers :
       {DesignAnswers{"N", "12", "0.001", "5"}, DesignAnswers{"P", "-9", "470u", "10"}}) {
    SCOPED_TRACE(answers.designType);
    for (const auto& [question, keys] :
         {std::pair{kDesignTypeQuestion, answers.designType},
          std::pair{kSupplyQuestion, answers.supply}, std::pair{kPulseQuestion, answers.pulse},
          std::pair{kToleranceQuestion, answers.tolerance}}) {
      // The assertions stop the test at the first question that does not appear, with the screen
      // and valgrind's messages so far.
      ASSERT_TRUE(AnswerQuestion(terminal, text, question, std::string(keys) + "\r", kPatience))
          << terminal.ScreenDump() << terminal.errorOutput();
    }
    ASSERT_TRUE(terminal.WaitUntil([&] { return ResultsShown(graphics); }, kPatience))
        << terminal.ScreenDump() << terminal.errorOutput();
    // Y goes on to another design and N quits. The reply depends on the design type, so the "N"
    // design has to come first in the list; swapped, the session would be told to quit after one
    // design.
    terminal.Send(answers.designType == "N" ? "Y" : "N");
  }
  const auto status = terminal.WaitForExit(kPatience);
  ASSERT_TRUE(status) << terminal.ScreenDump();
  EXPECT_EQ(*status, (ExitStatus{true, 0, 0})) << Describe(*status) << '\n'
                                               << terminal.errorOutput();
  // The summary line shows that valgrind really ran to its end, which an exit status of 0 alone
  // would not.
  EXPECT_NE(terminal.errorOutput().find("ERROR SUMMARY: 0 errors"), std::string::npos)
      << terminal.errorOutput();
  // Quitting must also hand the user's normal screen back.
  EXPECT_FALSE(terminal.alternateScreen());
}

}  // namespace
}  // namespace kelvoran::testing
