// The program's entry point: the emulated PC in the terminal it was started from.
#include "driver/program.h"
#include "platform/terminal/run_in_terminal.h"

int main() {
  return kelvoran::platform::terminal::RunInTerminal(kelvoran::RunProgram);
}
