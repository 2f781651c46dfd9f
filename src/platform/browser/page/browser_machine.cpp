#include "platform/browser/page/browser_machine.h"

#include <algorithm>
#include <vector>

#include "platform/browser/dom_keys.h"
#include "platform/browser/page/page_bridge.h"

namespace kelvoran::platform::browser {

namespace {

// How long a poll for a key rests when none is waiting: one display frame.
// A key ends the rest at once, so typing stays immediate, and the Y/N
// question's polling loop costs about 1 % of a core (8 ms: 4 %).
constexpr double kPollRest = 16;

}  // namespace

BrowserMachine::BrowserMachine(std::filesystem::path driveRoot) : drive_(std::move(driveRoot)) {}

Drive& BrowserMachine::drive() {
  page::LoadDrive(drive_.root().string());
  return drive_;
}

void BrowserMachine::Present() {
  if (bellPending_) {
    page::SoundBell();
    bellPending_ = false;
  }
  const BlinkPhase phase = BlinkPhaseFor(screen_, page::Now());
  if (shownVersion_ == screen_.version() && shownCursor_ == screen_.cursor &&
      shownPhase_ == phase) {
    return;
  }
  PaintFrame(screen_, phase, frame_);
  page::ShowFrame(frame_);
  shownVersion_ = screen_.version();
  shownCursor_ = screen_.cursor;
  shownPhase_ = phase;
}

// With a key already waiting the program does not wait, so nothing is drawn:
// typed-ahead and pasted keys cost one frame when they run out.
std::optional<PcKey> BrowserMachine::PollKey() {
  TakePageInput();
  if (keys_.empty()) {
    Present();
    Rest(page::Now() + kPollRest);
    TakePageInput();
  }
  if (keys_.empty()) return std::nullopt;
  const PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

PcKey BrowserMachine::WaitKey() {
  TakePageInput();
  while (keys_.empty()) {
    Present();
    Rest(page::Now() + MillisecondsToNextBlink(page::Now()));
    TakePageInput();
  }
  const PcKey key = keys_.front();
  keys_.pop_front();
  return key;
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

void BrowserMachine::Rest(double deadline) {
  const double now = page::Now();
  if (deadline > now) page::WaitForInput(deadline - now);
}

void BrowserMachine::TakePageInput() {
  while (const std::optional<page::PageInput> input = page::TakeInput()) {
    const std::vector<KeyInput> keys =
        input->pasted ? PastedKeys(input->text) : std::vector<KeyInput>{PcKeyOf(input->key())};
    for (const KeyInput& key : keys) {
      if (key.kind == KeyInput::Kind::key) {
        keys_.push_back(key.key);
      } else if (key.kind == KeyInput::Kind::unmappable) {
        Bell();
      }
    }
  }
}

}  // namespace kelvoran::platform::browser
