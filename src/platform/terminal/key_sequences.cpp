/*
 * Looks a key sequence up in kKeySequences and picks the scan code its modifier calls for.
 */
#include "platform/terminal/key_sequences.h"

namespace kelvoran::platform::terminal {

std::optional<std::uint8_t> ScanCodeOf(SequenceForm form, int number, char final, int modifier) {
  constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;
  const int held = modifier - 1;
  if (held < 0 || (held & (kAlt | kMeta)) != 0) return std::nullopt;
  for (const KeySequence& row : kKeySequences) {
    if (row.form != form || row.number != number || row.final != final) continue;
    // Ctrl outranks Shift: modifier 6 gives held 5, both bits set, and takes the ctrl column.
    const std::uint8_t code = (held & kCtrl) ? row.ctrl : (held & kShift) ? row.shifted : row.plain;
    if (code == kNoScan) return std::nullopt;
    return code;
  }
  return std::nullopt;
}

}  // namespace kelvoran::platform::terminal
