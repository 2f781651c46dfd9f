// A value file on a slow disk: while the program waits for it, the terminal
// shows "COMPUTING VALUES" with the cursor hidden, not the finished dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/e2e_fixture.h"
#include "support/temporary_folder.h"

namespace kelvoran::testing {
namespace {

TEST(SlowValueFileOnPty, ComputingValuesIsShownWhileTheFileIsRead) {
  const TemporaryFolder folder;
  const std::filesystem::path release = folder.path() / "release";
  PtyTerminal::Options options;
  options.rows = kGraphicsRows;
  options.environment.emplace_back("LD_PRELOAD", KELVORAN_SLOW_VALUE_FILES);
  options.environment.emplace_back("KELVORAN_SLOW_DISK_RELEASE", release.string());
  // Under AddressSanitizer its runtime must come first; the preloaded library comes before it.
  const char* asan = std::getenv("ASAN_OPTIONS");
  options.environment.emplace_back("ASAN_OPTIONS",
                                   std::string(asan ? asan : "") + ":verify_asan_link_order=0");
  PtyTerminal terminal(KELVORAN_BINARY, options);
  const ScreenView text(terminal, kTextRows);
  ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));

  const bool shown = terminal.WaitUntil(
      [&] {
        return text.Shows(12, 32, "COMPUTING VALUES") && !terminal.cursorVisible() &&
               !text.RowsContain("Resistor tolerance");
      },
      std::chrono::seconds(2));
  WriteBytes(release, "");
  EXPECT_TRUE(shown) << "while the value file is read the terminal shows:\n"
                     << terminal.ScreenDump();
  const ScreenView graphics(terminal, kGraphicsRows);
  EXPECT_TRUE(terminal.WaitUntil([&] { return ResultsShown(graphics); })) << terminal.ScreenDump();
}

}  // namespace
}  // namespace kelvoran::testing
