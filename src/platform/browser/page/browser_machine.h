#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/browser/frame_painter.h"
#include "platform/browser/page/page_simulation.h"
#include "platform/machine.h"

namespace kelvoran::platform::browser {

// The emulated PC in a web page: the screen on a canvas, keys from the page's
// keyboard events, the bell as a short tone, drive C: a folder filled from the
// page's own folder on the server. Every wait hands control back to the page, so the page
// stays responsive; nothing spins.
class BrowserMachine final : public Machine {
 public:
  // Drive C: is the folder `driveRoot` of the page's own file system.
  explicit BrowserMachine(std::filesystem::path driveRoot);

  ScreenMemory& screen() override { return screen_; }
  // The drive as the page's folder holds it now: its files are fetched
  // afresh each time the program opens one, as a design does.
  Drive& drive() override;
  void Present() override;
  std::optional<PcKey> PollKey() override;
  PcKey WaitKey() override;
  void DiscardKeys() override;
  void Bell() override { bellPending_ = true; }
  void Pause(std::chrono::milliseconds duration) override;

  // Puts back on the canvas the screen as the page last showed it while the
  // program waited, and keeps it there: an ending program clears its screen,
  // and the page keeps the last one the user saw under its ended notice.
  void HoldLastShownScreen();

  // The design the page's simulator is offered; what the simulator made of
  // it is read whenever the program waits for input.
  PageSimulation& simulation() { return simulation_; }

 private:
  // Moves what the page has queued into the keys (characters without a
  // code ring the bell), and reads the simulator's runs it has queued.
  void TakePageInput();
  // Rests until input arrives or the deadline passes.
  void Rest(double deadline);
  // Keeps a copy of what the canvas holds as the page is about to draw it.
  void KeepShownFrame();
  // Shows the screen and rests until a key is queued, waking only to blink.
  void AwaitKeys();

  ScreenMemory screen_;
  Drive drive_;
  PageSimulation simulation_;
  std::deque<PcKey> keys_;
  Frame frame_;
  bool bellPending_ = false;
  // What the canvas shows: the screen's version, its cursor and blink phase.
  std::optional<std::uint64_t> shownVersion_;
  Cursor shownCursor_;
  BlinkPhase shownPhase_;
  // The screen and cursor at the last poll that found no key: a poll that
  // finds them the same has nothing to wait for but a key.
  std::optional<std::pair<std::uint64_t, Cursor>> lastEmptyPoll_;
  // The frame the page showed at the last rest, whether one was painted
  // since, and whether the canvas is held as it is.
  Frame restedFrame_;
  bool paintedSinceRest_ = false;
  bool held_ = false;
};

}  // namespace kelvoran::platform::browser
