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
// The cursor's colour (OSC 12) is set as "\x1b]12;#rrggbb\x1b\\"; this gives
// the terminal's own back (OSC 112).
inline constexpr std::string_view kCursorColourPrefix = "\x1b]12;";
inline constexpr std::string_view kCursorColourReset = "\x1b]112\x1b\\";
inline constexpr std::string_view kAttributesReset = "\x1b[0m";
inline constexpr std::string_view kEraseDisplay = "\x1b[2J";
inline constexpr std::string_view kEraseLine = "\x1b[2K";
inline constexpr std::string_view kBell = "\a";
// Device attributes (DA1): every terminal answers it, tmux by itself.
inline constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";
// CAN: abandons an escape sequence the terminal may be in the middle of, so a
// restore written from a signal handler is read from its first byte.
inline constexpr std::string_view kCancelSequence = "\x18";
// ST: ends a string (DCS, APC, OSC) the terminal may be in the middle of.
inline constexpr std::string_view kStringTerminator = "\x1b\\";

// Taking the terminal over, and giving it back as it was.
inline constexpr std::string_view kEnter =
    "\x1b[?1049h"    // alternate screen
    "\x1b[?7l"       // auto-wrap off
    "\x1b[?2004h"    // bracketed paste on
    "\x1b[?1h\x1b="  // keypad-transmit: cursor and keypad keys in application form
    "\x1b[?25l";     // cursor hidden
// Where the alternate screen may not exist (GNU screen with it switched off,
// the Linux console), the program's last picture would stay behind: the
// screen is cleared in the terminal's default colours first and the cursor
// sent home. On a terminal that has one only the alternate screen is cleared.
inline constexpr std::string_view kLeaveClear =
    "\x1b[0m"  // attributes reset
    "\x1b[2J"  // erase display
    "\x1b[H";  // cursor home
// After the cursor shape is given back, when the program changed it. The
// attributes are reset once more after leaving the alternate screen, because
// leaving it restores the attributes saved on entering.
inline constexpr std::string_view kLeaveModes =
    "\x1b[?1l\x1b>"  // keypad-transmit off
    "\x1b[?2004l"    // bracketed paste off
    "\x1b[?7h"       // auto-wrap on
    "\x1b[?1049l"    // main screen
    "\x1b[0m"        // attributes reset again
    "\x1b[?25h";     // cursor shown

}  // namespace kelvoran::platform::terminal::codes
