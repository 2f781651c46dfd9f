#pragma once

#include <stdexcept>

#include "driver/program.h"
#include "support/memory_machine.h"

namespace kelvoran::testing {

// The design screen as a whole session leaves it for the worked example
// (NPN, 12 V, 1 ms, 5 %): schematic, component list and the Y/N question.
inline platform::ScreenMemory FinishedDesignScreen() {
  platform::MemoryMachine machine{KELVORAN_DRIVE_DIR};
  machine.Type("\rN\r12\r0.001\r5\r");
  try {
    RunProgram(machine);
  } catch (const platform::ScriptExhausted&) {
    if (machine.screen().mode() == platform::ScreenMode::graphics) return machine.screen();
  }
  throw std::runtime_error("the session did not stop at the finished design screen");
}

}  // namespace kelvoran::testing
