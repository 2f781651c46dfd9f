#include "platform/browser/page/run_in_browser.h"

#include <cstdio>
#include <exception>
#include <string>

#include "platform/browser/page/browser_machine.h"
#include "platform/browser/page/page_bridge.h"
#include "platform/cp437.h"

namespace kelvoran::platform::browser {

namespace {

// Drive C: in the page's own file system.
constexpr std::string_view kDriveRoot = "/C";
constexpr PcKey kEnter = CharacterKey(character::kEnter);

std::string Cp437ToUtf8(std::string_view text) {
  std::string utf8;
  for (char c : text) {
    const char32_t u = kCp437ToUnicode[static_cast<std::uint8_t>(c)];
    if (u < 0x80) {
      utf8 += static_cast<char>(u);
    } else if (u < 0x800) {
      utf8 += static_cast<char>(0xC0 | (u >> 6));
      utf8 += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | (u >> 12));
      utf8 += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return utf8;
}

}  // namespace

void RunInBrowser(const std::function<ProgramEnd(Machine&)>& program) {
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
    machine.Present();
    page::ShowEnded(detail);
    machine.DiscardKeys();
    while (machine.WaitKey() != kEnter) {
    }
    page::HideEnded();
  }
}

}  // namespace kelvoran::platform::browser
