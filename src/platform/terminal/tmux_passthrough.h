#pragma once

#include <string>
#include <string_view>

namespace kelvoran::platform::terminal {

// One escape sequence wrapped so that tmux hands it on to the terminal it runs
// in (tmux needs its allow-passthrough option on): the sequence inside a
// "tmux;" device-control string, each of its ESC bytes doubled.
std::string WrapForTmux(std::string_view sequence);

}  // namespace kelvoran::platform::terminal
