#include "platform/browser/page/browser_machine.h"

#include <algorithm>
#include <vector>

#include "platform/browser/dom_keys.h"
#include "platform/browser/page/page_bridge.h"

namespace kelvoran::platform::browser {

namespace {

// How long a poll for a key rests when none is waiting and the screen has
// just changed: one display frame. A key ends the rest at once, so typing
// stays immediate.
constexpr double kPollRest = 16;
// A wait for a key with nothing blinking wakes only for the key.
constexpr double kIdleRest = 60000;

}  // namespace

BrowserMachine::BrowserMachine(std::filesystem::path driveRoot) : drive_(std::move(driveRoot)) {}

Drive& BrowserMachine::drive() {
  KeepShownFrame();  // the page shows "COMPUTING VALUES" while the files load
  page::LoadDrive(drive_.root().string());
  return drive_;
}

void BrowserMachine::Present() {
  if (bellPending_) {
    page::SoundBell();
    bellPending_ = false;
  }
  if (held_) return;
  const BlinkPhase phase = BlinkPhaseFor(screen_, page::Now());
  if (shownVersion_ == screen_.version() && shownCursor_ == screen_.cursor &&
      shownPhase_ == phase) {
    return;
  }
  PaintFrame(screen_, phase, frame_);
  page::ShowFrame(frame_);
  paintedSinceRest_ = true;
  shownVersion_ = screen_.version();
  shownCursor_ = screen_.cursor;
  shownPhase_ = phase;
}

// With a key already waiting the program does not wait, so nothing is drawn:
// typed-ahead and pasted keys cost one frame when they run out. A polling
// loop that has shown everything (the Y/N question) waits for the key.
std::optional<PcKey> BrowserMachine::PollKey() {
  const std::pair<std::uint64_t, Cursor> now{screen_.version(), screen_.cursor};
  TakePageInput();
  if (keys_.empty() && lastEmptyPoll_ == now) {
    AwaitKeys();
  } else if (keys_.empty()) {
    Present();
    Rest(page::Now() + kPollRest);
    TakePageInput();
  }
  if (keys_.empty()) {
    lastEmptyPoll_ = now;
    return std::nullopt;
  }
  lastEmptyPoll_.reset();
  const PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

PcKey BrowserMachine::WaitKey() {
  TakePageInput();
  AwaitKeys();
  const PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

void BrowserMachine::AwaitKeys() {
  while (keys_.empty()) {
    Present();
    const double now = page::Now();
    Rest(now + (HasBlinking(screen_) ? MillisecondsToNextBlink(now) : kIdleRest));
    TakePageInput();
  }
}

void BrowserMachine::DiscardKeys() {
  page::DiscardInput();
  keys_.clear();
}

void BrowserMachine::Pause(std::chrono::milliseconds duration) {
  const double deadline = page::Now() + static_cast<double>(duration.count());
  for (double now = page::Now(); now < deadline; now = page::Now()) {
    Present();
    TakePageInput();  // keys typed meanwhile stay queued
    Rest(std::min(deadline, now + MillisecondsToNextBlink(now)));
  }
  Present();
}

// The page draws what the canvas holds only while the program rests.
void BrowserMachine::KeepShownFrame() {
  if (!paintedSinceRest_) return;
  restedFrame_ = frame_;
  paintedSinceRest_ = false;
}

void BrowserMachine::Rest(double deadline) {
  KeepShownFrame();
  const double now = page::Now();
  if (deadline > now) page::WaitForInput(deadline - now);
}

void BrowserMachine::HoldLastShownScreen() {
  if (!restedFrame_.pixels.empty()) page::ShowFrame(restedFrame_);
  held_ = true;
}

void BrowserMachine::TakePageInput() {
  while (const std::optional<page::SimulatorOutput> output = page::TakeSimulatorOutput()) {
    simulation_.Read(*output);
  }
  while (const std::optional<page::PageInput> input = page::TakeInput()) {
    const std::vector<KeyInput> keys =
        input->pasted ? PastedKeys(input->text) : std::vector<KeyInput>{PcKeyOf(input->key())};
    for (const KeyInput& key : keys) {
      if (key.kind == KeyInput::Kind::kKey) {
        keys_.push_back(key.key);
      } else if (key.kind == KeyInput::Kind::kUnmappable) {
        Bell();
      }
    }
  }
}

}  // namespace kelvoran::platform::browser
