/*
 * Builds tmux's passthrough envelope in one pass; doubling each ESC keeps a string terminator
 * inside the sequence from ending the envelope early.
 */
#include "platform/terminal/tmux_passthrough.h"

namespace kelvoran::platform::terminal {

std::string WrapForTmux(std::string_view sequence) {
  constexpr char kEscape = '\x1b';
  std::string out;
  out.reserve(sequence.size() + sequence.size() / 64 + 16);
  out.append("\x1bPtmux;");
  for (const char byte : sequence) {
    if (byte == kEscape) out.push_back(kEscape);
    out.push_back(byte);
  }
  out.append("\x1b\\");
  return out;
}

}  // namespace kelvoran::platform::terminal
