#include "entry/entry_dialog.h"

namespace kelvoran {

// Until the questions exist, the dialog ends the program as a quit does.
void RunEntryDialog(console::Console& console, MonostableDesign& /*design*/) {
  console.SetScreenMode(0);
  console.ClearScreen();
  console.QuitProgram();
}

}  // namespace kelvoran
