#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "platform/machine.h"

namespace kelvoran::platform {

// The keys of a script ran out while the program still waited for one.
class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("the key script ran out") {}
};

// The emulated PC in memory: scripted keys, readable screen memory, a fake
// clock and a drive folder chosen by the caller.
class MemoryMachine : public Machine {
 public:
  explicit MemoryMachine(std::filesystem::path driveRoot = {}) : drive_(std::move(driveRoot)) {}

  ScreenMemory& screen() override { return screen_; }
  const ScreenMemory& screen() const { return screen_; }
  Drive& drive() override { return drive_; }
  void Present() override { ++presentCount_; }
  std::optional<PcKey> PollKey() override;
  PcKey WaitKey() override;
  void DiscardKeys() override;
  void Bell() override { ++bellCount_; }
  void Pause(std::chrono::milliseconds duration) override { elapsed_ += duration; }

  // Queues each byte of the text as a character key.
  void Type(std::string_view text);
  void Press(PcKey key) { keys_.push_back(key); }
  // Queues keys that arrive only after the keyboard is next emptied, as the
  // key that answers "Hit any key" does.
  void TypeAfterDiscard(std::string_view text);

  std::size_t keysLeft() const { return keys_.size(); }
  int bellCount() const { return bellCount_; }
  int presentCount() const { return presentCount_; }
  std::chrono::milliseconds elapsed() const { return elapsed_; }

 private:
  ScreenMemory screen_;
  Drive drive_;
  std::deque<PcKey> keys_;
  std::deque<PcKey> keysAfterDiscard_;
  int bellCount_ = 0;
  int presentCount_ = 0;
  int emptyPolls_ = 0;
  std::chrono::milliseconds elapsed_{0};
};

}  // namespace kelvoran::platform
