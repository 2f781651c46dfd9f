/*
 * Feeds scripted keys to the program. PollKey and WaitKey take from the front of one queue, and
 * DiscardKeys replaces that queue with the keys held back by TypeAfterDiscard. A script that runs
 * out ends in ScriptExhausted.
 */
#include "support/memory_machine.h"

namespace kelvoran::platform {

namespace {
// A polling loop that finds no key this often in a row would wait for ever.
constexpr int kEmptyPollsBeforeGivingUp = 100000;
}  // namespace

std::optional<PcKey> MemoryMachine::PollKey() {
  if (keys_.empty()) {
    // Only empty polls in a row count, as a key resets the counter: the 100000th throws.
    if (++emptyPolls_ >= kEmptyPollsBeforeGivingUp) throw ScriptExhausted();
    return std::nullopt;
  }
  emptyPolls_ = 0;
  const PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

PcKey MemoryMachine::WaitKey() {
  if (keys_.empty()) throw ScriptExhausted();
  const PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

void MemoryMachine::DiscardKeys() {
  keys_ = std::move(keysAfterDiscard_);
  // A moved-from deque has unspecified contents, so it is cleared to keep the next discard from
  // delivering keys twice.
  keysAfterDiscard_.clear();
}

void MemoryMachine::TypeAfterDiscard(std::string_view text) {
  for (char c : text) keysAfterDiscard_.push_back(CharacterKey(static_cast<std::uint8_t>(c)));
}

void MemoryMachine::Type(std::string_view text) {
  for (char c : text) keys_.push_back(CharacterKey(static_cast<std::uint8_t>(c)));
}

}  // namespace kelvoran::platform
