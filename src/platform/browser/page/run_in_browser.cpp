#include "platform/browser/page/run_in_browser.h"

#include <cstdio>
#include <exception>
#include <string>

#include "platform/browser/page/browser_machine.h"
#include "platform/browser/page/page_bridge.h"
#include "platform/utf8.h"

namespace kelvoran::platform::browser {

namespace {

// Drive C: in the page's own file system.
constexpr std::string_view kDriveRoot = "/C";
constexpr PcKey kEnter = CharacterKey(character::kEnter);

}  // namespace

void RunInBrowser(const std::function<ProgramEnd(BrowserMachine&)>& program) {
  for (;;) {
    BrowserMachine machine{std::filesystem::path(kDriveRoot)};
    std::string detail;
    try {
      // The failure report's line stays readable under the notice, as the
      // terminal version leaves it in the shell.
      detail = Cp437ToUtf8(program(machine).reportLine);
    } catch (const std::exception& failure) {
      // Only reached for a fault of the page frontend itself.
      detail = std::string("kelvoran: ") + failure.what();
      std::fprintf(stderr, "%s\n", detail.c_str());
    }
    machine.HoldLastShownScreen();
    page::ShowEnded(detail);
    machine.DiscardKeys();
    while (machine.WaitKey() != kEnter) {
    }
    page::HideEnded();
  }
}

}  // namespace kelvoran::platform::browser
