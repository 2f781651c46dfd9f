#pragma once

#include <optional>

#include "design/design_result.h"
#include "platform/browser/page/page_bridge.h"

namespace kelvoran::platform::browser {

// The design on the page's screen, offered to the page's simulator as its
// netlist, and what the simulator printed and wrote for it read as the
// command line reads ngspice's: the peaks and ratings that --simulate prints
// and the timing diagram --plot draws, from the same code.
class PageSimulation {
 public:
  // Offers the design's netlist, exactly as --netlist writes it, to the page.
  void Offer(const DesignResult& result);
  // The design is no longer on the screen: the page offers nothing.
  void Withdraw();
  // Shows what a run made of the design offered, or the fault that keeps it
  // from being read. A run of a design that has left the screen is dropped.
  void Read(const page::SimulatorOutput& output) const;

 private:
  struct Offered {
    int serial = 0;  // the page's number for the offer
    DesignResult result;
  };
  std::optional<Offered> offered_;
};

}  // namespace kelvoran::platform::browser
