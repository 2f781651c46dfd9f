// Runs random turtle strings on the graphics screen: every stroke is clipped
// and a faulty string raises error 5 or, beyond the coordinate range, error 6.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/console.h"
#include "support/memory_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || size > 512) return 0;
  static kelvoran::platform::MemoryMachine machine;
  static kelvoran::console::Console console(machine);
  console.SetScreenMode(12);
  auto& canvas = console.canvas();
  try {
    canvas.PlotPoint(data[0] * 3 - 64, data[1] * 2 - 32);
    canvas.TurtleDraw(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
  } catch (const kelvoran::platform::ProgramError& error) {
    if (error.number() != 5 && error.number() != 6) std::abort();
  }
  console.SetScreenMode(0);
  return 0;
}
