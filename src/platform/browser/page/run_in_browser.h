#pragma once

#include <functional>

#include "platform/browser/page/browser_machine.h"
#include "platform/program_error.h"

namespace kelvoran::platform::browser {

// Runs the program in the page, again and again: each run gets a fresh
// machine; when it ends, the last screen stays with a notice beside it until
// Enter starts the next run.
[[noreturn]] void RunInBrowser(const std::function<ProgramEnd(BrowserMachine&)>& program);

}  // namespace kelvoran::platform::browser
