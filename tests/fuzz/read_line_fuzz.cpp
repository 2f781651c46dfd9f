// Feeds random key scripts to the line editor: no crash, no sanitizer report,
// entry texts of at most 255 characters and a cursor that stays on the screen.
#include <cstdint>
#include <cstdlib>

#include "console/console.h"
#include "support/memory_machine.h"

namespace {

using kelvoran::platform::CharacterKey;
using kelvoran::platform::ExtendedKey;

// 0xE0 announces an extended key: the next byte is its scan code.
void QueueKeys(kelvoran::platform::MemoryMachine& machine, const std::uint8_t* data,
               std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0xE0 && i + 1 < size) {
      machine.Press(ExtendedKey(data[++i]));
    } else {
      machine.Press(CharacterKey(data[i]));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 8192) return 0;
  kelvoran::platform::MemoryMachine machine;
  kelvoran::console::Console console(machine);
  console.Locate(1 + data[0] % 25, 1 + data[1] % 80);
  QueueKeys(machine, data + 2, size - 2);
  try {
    for (;;) {
      const std::string entry = console.ReadLine("");
      if (entry.size() > 255) std::abort();
      const auto& cursor = machine.screen().cursor;
      if (cursor.row < 0 || cursor.row >= 25 || cursor.column < 0 || cursor.column >= 80) {
        std::abort();
      }
    }
  } catch (const kelvoran::platform::ScriptExhausted&) {
  } catch (const kelvoran::platform::ProgramEnd&) {
  }
  return 0;
}
