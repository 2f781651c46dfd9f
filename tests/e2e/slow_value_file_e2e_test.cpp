// A value file on a slow disk: while the program waits for it, the terminal
// shows "COMPUTING VALUES" with the cursor hidden, not the finished dialog,
// and a signal still ends the program at once.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include "e2e/e2e_fixture.h"
#include "support/temporary_folder.h"

namespace kelvoran::testing {
namespace {

// The program on a disk that holds back the value file until `release` exists
// (at most five seconds).
PtyTerminal::Options OnASlowDisk(const std::filesystem::path& release) {
  PtyTerminal::Options options;
  options.rows = kGraphicsRows;
  options.environment.emplace_back("LD_PRELOAD", KELVORAN_SLOW_VALUE_FILES);
  options.environment.emplace_back("KELVORAN_SLOW_DISK_RELEASE", release.string());
  // Under AddressSanitizer its runtime must come first; the preloaded library comes before it.
  const char* asan = std::getenv("ASAN_OPTIONS");
  options.environment.emplace_back("ASAN_OPTIONS",
                                   std::string(asan ? asan : "") + ":verify_asan_link_order=0");
  return options;
}

bool ComputingValuesShown(PtyTerminal& terminal) {
  const ScreenView text(terminal, kTextRows);
  return terminal.WaitUntil(
      [&] {
        return text.Shows(12, 32, "COMPUTING VALUES") && !terminal.cursorVisible() &&
               !text.RowsContain("Resistor tolerance");
      },
      std::chrono::seconds(2));
}

TEST(SlowValueFileOnPty, ComputingValuesIsShownWhileTheFileIsRead) {
  const TemporaryFolder folder;
  const std::filesystem::path release = folder.path() / "release";
  PtyTerminal terminal(KELVORAN_BINARY, OnASlowDisk(release));
  ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));

  const bool shown = ComputingValuesShown(terminal);
  WriteBytes(release, "");
  EXPECT_TRUE(shown) << "while the value file is read the terminal shows:\n"
                     << terminal.ScreenDump();
  const ScreenView graphics(terminal, kGraphicsRows);
  EXPECT_TRUE(terminal.WaitUntil([&] { return ResultsShown(graphics); })) << terminal.ScreenDump();
}

// SIGTERM while the value file is still being read ends the program at once,
// the terminal given back, instead of after the read.
TEST(SlowValueFileOnPty, SigtermWhileTheFileIsReadEndsAtOnce) {
  const TemporaryFolder folder;
  PtyTerminal terminal(KELVORAN_BINARY, OnASlowDisk(folder.path() / "never"));
  ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));
  ASSERT_TRUE(ComputingValuesShown(terminal)) << terminal.ScreenDump();
  const ScreenView graphics(terminal, kGraphicsRows);
  ASSERT_FALSE(
      terminal.WaitUntil([&] { return ResultsShown(graphics); }, std::chrono::milliseconds(300)))
      << "the value file was not held back";

  const auto sent = std::chrono::steady_clock::now();
  terminal.Signal(SIGTERM);
  const auto status = terminal.WaitForExit(std::chrono::seconds(3));
  ASSERT_TRUE(status) << "still running after SIGTERM";
  EXPECT_EQ(*status, (ExitStatus{true, 128 + SIGTERM, 0})) << Describe(*status);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1) * kSanitizerSlowdown);
  ExpectTerminalRestored(terminal);
}

}  // namespace
}  // namespace kelvoran::testing
