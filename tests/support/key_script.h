#pragma once

#include <string_view>

#include "support/memory_machine.h"

namespace kelvoran::testing {

// Queues a key script: plain characters as typed, and named keys in braces,
// e.g. "ab{Left}{Ins}c\r". Names: Up Down Left Right Home End PgUp PgDn Ins
// Del CtrlLeft CtrlRight CtrlEnd CtrlHome ShiftTab F1..F12 Break.
void TypeScript(platform::MemoryMachine& machine, std::string_view script);

}  // namespace kelvoran::testing
