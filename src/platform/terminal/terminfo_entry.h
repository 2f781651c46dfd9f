#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoran::platform::terminal {

// What a terminal's compiled terminfo entry says of the abilities the
// program cannot do without.
struct TerminfoAbilities {
  bool cursorAddressing = false;  // cup: the cursor can be moved to any cell
  bool hardCopy = false;          // hc: a printing terminal
  bool generic = false;           // gn: the name of no particular terminal
};

// From the bytes of a compiled entry, in either of its formats (16-bit and
// 32-bit numbers); nothing for bytes that are no entry.
std::optional<TerminfoAbilities> ParseTerminfo(std::string_view bytes);

// Where entries are looked for, in order: $TERMINFO, ~/.terminfo, the
// folders of $TERMINFO_DIRS (an empty one stands for the system's), then
// the system's own.
std::vector<std::filesystem::path> TerminfoFolders();

// The entry of the terminal named `term`, the first found in the folders.
std::optional<TerminfoAbilities> FindTerminfo(std::string_view term,
                                              const std::vector<std::filesystem::path>& folders);

// Why a terminal of this TERM cannot run the full-screen program, as a
// message for the user; nothing when it can. A terminal whose entry is
// nowhere to be found may: most such are recent emulators, and they move
// the cursor as every other does.
std::optional<std::string> UnsuitableTerminal(std::string_view term,
                                              const std::vector<std::filesystem::path>& folders);

}  // namespace kelvoran::platform::terminal
