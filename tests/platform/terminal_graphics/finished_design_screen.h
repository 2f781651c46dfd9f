#pragma once

#include <stdexcept>
#include <string_view>

#include "driver/program.h"
#include "support/memory_machine.h"

namespace kelvoran::testing {

// The dialog's answers for the worked example (NPN, 12 V, 1 ms, 5 %), its PNP
// form, and a PNP design whose check fills every row it has (-80 V, 10 ms).
inline constexpr std::string_view kWorkedNpnKeys = "\rN\r12\r0.001\r5\r";
inline constexpr std::string_view kWorkedPnpKeys = "\rP\r-12\r0.001\r5\r";
inline constexpr std::string_view kFullCheckKeys = "\rP\r-80\r.01\r\r";

// The design screen as a whole session leaves it: schematic, component list,
// the design check's rows and the Y/N question.
inline platform::ScreenMemory FinishedDesignScreen(std::string_view keys = kWorkedNpnKeys) {
  platform::MemoryMachine machine{KELVORAN_DRIVE_DIR};
  machine.Type(keys);
  try {
    RunProgram(machine);
  } catch (const platform::ScriptExhausted&) {
    if (machine.screen().mode() == platform::ScreenMode::kGraphics) return machine.screen();
  }
  throw std::runtime_error("the session did not stop at the finished design screen");
}

}  // namespace kelvoran::testing
