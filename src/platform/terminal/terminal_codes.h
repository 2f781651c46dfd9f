#pragma once

#include <string_view>

// The control sequences the frontend writes, in one place.
namespace kelvoran::platform::terminal::codes {

inline constexpr std::string_view kCursorShow = "\x1b[?25h";
inline constexpr std::string_view kCursorHide = "\x1b[?25l";
// Cursor shapes (DECSCUSR): a blinking underline for overwrite and a blinking
// block for insert, as the PC's cursor blinks.
inline constexpr std::string_view kCursorShapeUnderline = "\x1b[3 q";
inline constexpr std::string_view kCursorShapeBlock = "\x1b[1 q";
inline constexpr std::string_view kAttributesReset = "\x1b[0m";
inline constexpr std::string_view kEraseDisplay = "\x1b[2J";
inline constexpr std::string_view kBell = "\a";
// CAN: abandons an escape sequence the terminal may be in the middle of, so a
// restore written from a signal handler is read from its first byte.
inline constexpr std::string_view kCancelSequence = "\x18";

// Taking the terminal over, and giving it back as it was. The attributes are
// reset once more after leaving the alternate screen, because leaving it
// restores the attributes saved on entering.
inline constexpr std::string_view kEnter =
    "\x1b[?1049h"  // alternate screen
    "\x1b[?7l"     // auto-wrap off
    "\x1b[?2004h"  // bracketed paste on
    "\x1b[?25l";   // cursor hidden
inline constexpr std::string_view kLeave =
    "\x1b[0m"      // attributes reset
    "\x1b[0 q"     // the terminal's own cursor shape
    "\x1b[?2004l"  // bracketed paste off
    "\x1b[?7h"     // auto-wrap on
    "\x1b[?1049l"  // main screen
    "\x1b[0m"      // attributes reset again
    "\x1b[?25h";   // cursor shown

}  // namespace kelvoran::platform::terminal::codes
