// The program's entry point in a web page: the emulated PC on the page's canvas.
#include "driver/program.h"
#include "platform/browser/page/run_in_browser.h"

int main() {
  kelvoran::platform::browser::RunInBrowser(kelvoran::RunProgram);
}
