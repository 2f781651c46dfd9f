#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/browser/dom_keys.h"
#include "platform/browser/frame_painter.h"

// The calls between the program and the page script around it (web/page.js).
namespace kelvoran::platform::browser::page {

// One input event the page has queued: a key press, or pasted text.
struct PageInput {
  bool pasted = false;
  std::string text;  // the key's KeyboardEvent.key, or the pasted text
  std::string code;  // the key's KeyboardEvent.code
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  DomKey key() const { return {text, code, ctrl, alt, shift}; }
};

// The oldest input event the page has queued, if any.
std::optional<PageInput> TakeInput();
// Throws away every input event queued so far.
void DiscardInput();
// Returns when an input event is queued or the time is up, letting the page
// run meanwhile; returns at once when one is waiting.
void WaitForInput(double milliseconds);
// Milliseconds since the page started.
double Now();

// Shows a frame on the canvas, at its own size in canvas pixels.
void ShowFrame(const Frame& frame);
void SoundBell();

// Copies the page's drive files from the page's folder on the server into
// the folder that stands for drive C:, afresh: a file the server no longer
// has is gone from it too.
void LoadDrive(std::string_view root);

// One run of the page's simulator: the number of the offer it ran, what
// the simulator printed, and the raw file it wrote, byte for byte.
struct SimulatorOutput {
  int serial = 0;
  std::string printed;
  std::string rawFile;
};

// Offers a netlist to the page's simulator, to run within the time limit,
// or where `fault` is not empty tells why the design cannot be simulated;
// answers the page's number for the offer, which its runs carry.
int OfferSimulation(std::string_view netlist, std::string_view fault,
                    std::chrono::milliseconds timeLimit);
void WithdrawSimulation();
// The oldest run the page has queued, if any.
std::optional<SimulatorOutput> TakeSimulatorOutput();
// Shows a run of the offer: the report (UTF-8 text), the timing diagram (an
// SVG document) and whether the output gave a pulse.
void ShowSimulation(int serial, std::string_view report, std::string_view diagram, bool pulse);
// Shows why a run of the offer gave no simulation to show.
void ShowSimulationFault(int serial, std::string_view fault);

// The notice that the program has ended, over the last screen; `detail` is
// shown above it when not empty.
void ShowEnded(std::string_view detail);
void HideEnded();

}  // namespace kelvoran::platform::browser::page
