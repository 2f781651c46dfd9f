// The program's entry point in a web page: the emulated PC on the page's
// canvas, the design on its screen offered to the page's simulator.
#include "driver/program.h"
#include "platform/browser/page/run_in_browser.h"

int main() {
  using namespace kelvoran;
  platform::browser::RunInBrowser([](platform::browser::BrowserMachine& machine) {
    platform::browser::PageSimulation& simulation = machine.simulation();
    const DesignScreenWatch watch{
        .shown = [&simulation](const DesignResult& result) { simulation.Offer(result); },
        .left = [&simulation] { simulation.Withdraw(); }};
    return RunProgramWith(machine, watch);
  });
}
