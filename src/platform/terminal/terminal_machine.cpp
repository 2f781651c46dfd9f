#include "platform/terminal/terminal_machine.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/program_error.h"
#include "platform/terminal/colour_mode.h"
#include "platform/terminal/terminal_codes.h"
#include "platform/terminal_graphics/braille_presenter.h"

namespace kelvoran::platform::terminal {

namespace {

// How long a poll for a key rests when none is waiting: short enough for
// typing to feel immediate, long enough for a polling loop to stay idle.
constexpr std::chrono::milliseconds kPollRest{8};

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::chrono::milliseconds CeilMilliseconds(std::chrono::steady_clock::duration duration) {
  return std::max(std::chrono::ceil<std::chrono::milliseconds>(duration),
                  std::chrono::milliseconds{0});
}

}  // namespace

TerminalMachine::TerminalMachine()
    : drive_(Drive::BesideExecutable()),
      renderer_(ChooseColourMode(Environment("TERM"), Environment("COLORTERM")), session_.Size()) {
  renderer_.SetGraphicsPresenter(std::make_unique<terminal_graphics::BraillePresenter>());
}

std::optional<PcKey> TerminalMachine::PollKey() {
  if (keys_.empty()) Gather(Clock::now() + kPollRest, true);
  Flush();
  if (keys_.empty()) return std::nullopt;
  const PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

PcKey TerminalMachine::WaitKey() {
  Gather(std::nullopt, true);
  const PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalMachine::DiscardKeys() {
  ReadInput();
  keys_.clear();
}

void TerminalMachine::Bell() {
  pending_ += codes::kBell;
}

void TerminalMachine::Pause(std::chrono::milliseconds duration) {
  Gather(Clock::now() + duration, false);
}

std::vector<TerminalReply> TerminalMachine::TakeReplies() {
  return std::exchange(replies_, {});
}

void TerminalMachine::Flush() {
  if (session_.TakeResize()) renderer_.Resize(session_.Size());
  renderer_.Render(screen_, pending_);
  if (pending_.empty()) return;
  session_.Write(pending_);
  pending_.clear();
}

void TerminalMachine::Gather(std::optional<Clock::time_point> deadline, bool untilKey) {
  for (;;) {
    Flush();
    if (session_.hungUp()) throw ProgramEnd{128 + SIGHUP, {}};
    if (untilKey && !keys_.empty()) return;
    const Clock::time_point now = Clock::now();
    if (deadline && now >= *deadline) return;
    std::optional<std::chrono::milliseconds> timeout;
    if (deadline) timeout = CeilMilliseconds(*deadline - now);
    if (decoder_.awaitingTimeout()) {
      const auto escapeDue = CeilMilliseconds(lastInput_ + KeyDecoder::kEscapeTimeout - now);
      timeout = timeout ? std::min(*timeout, escapeDue) : escapeDue;
    }
    const TerminalSession::Wake wake = session_.Wait(timeout);
    if (wake.input) ReadInput();
    if (decoder_.awaitingTimeout()) {
      Take(decoder_.Idle(std::chrono::floor<std::chrono::milliseconds>(Clock::now() - lastInput_)));
    }
  }
}

void TerminalMachine::ReadInput() {
  const std::string bytes = session_.ReadAvailable();
  if (bytes.empty()) return;
  lastInput_ = Clock::now();
  Take(decoder_.Feed(bytes));
}

void TerminalMachine::Take(std::vector<InputEvent> events) {
  for (InputEvent& event : events) {
    if (const PcKey* key = std::get_if<PcKey>(&event)) {
      keys_.push_back(*key);
    } else if (std::holds_alternative<UnmappableCharacter>(event)) {
      Bell();
    } else {
      replies_.push_back(std::move(std::get<TerminalReply>(event)));
    }
  }
}

}  // namespace kelvoran::platform::terminal
