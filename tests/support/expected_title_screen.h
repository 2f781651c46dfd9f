#pragma once

#include <array>
#include <string_view>

namespace kelvoran::testing {

// The title screen as it waits for Enter.
constexpr std::array<std::string_view, 25> kTitleText{
    "                                      ZEFT                                      ",
    "                                                                                ",
    "                                                                                ",
    "                   ╔═════════════════════════════════════════╗                  ",
    "                   ║   TRANSISTOR MONOSTABLE MULTIVIBRATOR   ║                  ",
    "                   ║     One-shot pulse generator design     ║                  ",
    "                   ╚═════════════════════════════════════════╝                  ",
    "                                                                                ",
    "                                                                                ",
    "                   ╔═════════════════════════════════════════╗                  ",
    "                   ║       This program computes the values  ║                  ",
    "                   ║ of the components required to build a   ║                  ",
    "                   ║ transistor monostable multivibrator.    ║                  ",
    "                   ║ This design uses a single supply rail   ║                  ",
    "                   ║ and NPN or PNP transistors.             ║                  ",
    "                   ╚═════════════════════════════════════════╝                  ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                            Press <ENTER> to continue.                          ",
};
// c: blue on cyan  W: white on blue  Y: yellow on blue  k: black on black
constexpr std::array<std::string_view, 25> kTitleColours{
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "cccccccccccccccccccYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYcccccccccccccccccc",
    "cccccccccccccccccccYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYkkcccccccccccccccc",
    "cccccccccccccccccccYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYkkcccccccccccccccc",
    "cccccccccccccccccccYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYkkcccccccccccccccc",
    "ccccccccccccccccccccckkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkcccccccccccccccc",
    "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "cccccccccccccccccccYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYcccccccccccccccccc",
    "cccccccccccccccccccYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYkkcccccccccccccccc",
    "cccccccccccccccccccYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYkkcccccccccccccccc",
    "cccccccccccccccccccYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYkkcccccccccccccccc",
    "cccccccccccccccccccYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYkkcccccccccccccccc",
    "cccccccccccccccccccYWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYkkcccccccccccccccc",
    "cccccccccccccccccccYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYkkcccccccccccccccc",
    "ccccccccccccccccccccckkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkcccccccccccccccc",
    "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
};

}  // namespace kelvoran::testing
