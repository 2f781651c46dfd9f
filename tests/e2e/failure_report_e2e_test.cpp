#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/e2e_fixture.h"
#include "support/temporary_folder.h"

namespace kelvoran::testing {
namespace {

using namespace std::chrono_literals;

std::string WithoutTrailingBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST(FailureReportOnPty, RestoresTheTerminalAndRepeatsTheReportLine) {
  // A copy of the program with no drive folder beside it: the value file
  // cannot be read, and the computation ends in the failure report.
  TemporaryFolder folder;
  std::filesystem::create_directories(folder.path() / "bin");
  const std::filesystem::path binary = folder.path() / "bin" / "kelvoran";
  std::filesystem::copy_file(KELVORAN_BINARY, binary);
  PtyTerminal terminal(binary.string());
  ASSERT_TRUE(terminal.WaitForText(kTitlePrompt)) << terminal.ScreenDump();
  terminal.Send("\r");
  struct Answer {
    std::string_view question, keys;
  };
  for (const Answer& answer :
       {Answer{"NPN design or PNP design.", "N\r"}, Answer{"Supply voltage", "12\r"},
        Answer{"Pulse duration", "0.001\r"}, Answer{"Resistor tolerance", "5\r"}}) {
    ASSERT_TRUE(terminal.WaitForText(answer.question)) << terminal.ScreenDump();
    terminal.Send(answer.keys);
  }
  ASSERT_TRUE(terminal.WaitForText("Hit any key to return to system")) << terminal.ScreenDump();
  std::string reportLine;
  for (int row = 1; row <= 25; ++row) {
    if (terminal.RowText(row).find(" in module KELVORAN at address ") != std::string::npos) {
      reportLine = WithoutTrailingBlanks(terminal.RowText(row));
    }
  }
  EXPECT_EQ(reportLine.rfind("Path not found in module KELVORAN at address ", 0), 0u)
      << terminal.ScreenDump();
  // Keys typed during the report's pause are thrown away: keep offering one.
  std::optional<ExitStatus> status;
  for (int attempt = 0; attempt < 40 && !status; ++attempt) {
    terminal.Send("x");
    status = terminal.WaitForExit(100ms);
  }
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, (ExitStatus{true, 255, 0})) << Describe(*status);
  ExpectTerminalRestored(terminal);
  EXPECT_EQ(terminal.errorOutput(), reportLine + "\n");
}

}  // namespace
}  // namespace kelvoran::testing
