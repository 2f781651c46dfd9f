#pragma once

#include <string_view>

// The control sequences the frontend writes, in one place.
namespace kelvoran::platform::terminal::codes {

inline constexpr std::string_view kAlternateScreenOn = "\x1b[?1049h";
inline constexpr std::string_view kAlternateScreenOff = "\x1b[?1049l";
inline constexpr std::string_view kAutoWrapOn = "\x1b[?7h";
inline constexpr std::string_view kAutoWrapOff = "\x1b[?7l";
inline constexpr std::string_view kBracketedPasteOn = "\x1b[?2004h";
inline constexpr std::string_view kBracketedPasteOff = "\x1b[?2004l";
inline constexpr std::string_view kCursorShow = "\x1b[?25h";
inline constexpr std::string_view kCursorHide = "\x1b[?25l";
// Cursor shapes (DECSCUSR): the terminal's default, a blinking underline for
// overwrite and a blinking block for insert, as the PC's cursor blinks.
inline constexpr std::string_view kCursorShapeDefault = "\x1b[0 q";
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
inline constexpr std::string_view kEnter = "\x1b[?1049h\x1b[?7l\x1b[?2004h\x1b[?25l";
inline constexpr std::string_view kLeave =
    "\x1b[0m\x1b[0 q\x1b[?2004l\x1b[?7h\x1b[?1049l\x1b[0m\x1b[?25h";

}  // namespace kelvoran::platform::terminal::codes
