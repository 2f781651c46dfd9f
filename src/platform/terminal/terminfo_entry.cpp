#include "platform/terminal/terminfo_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace kelvoran::platform::terminal {

namespace {

namespace fs = std::filesystem;

constexpr int kLegacyMagic = 0432;     // numbers of 16 bits
constexpr int kExtendedMagic = 01036;  // numbers of 32 bits
// Positions in the standard order of the capabilities.
constexpr std::size_t kGenericBoolean = 6;
constexpr std::size_t kHardCopyBoolean = 7;
constexpr std::size_t kCursorAddressString = 10;
constexpr std::size_t kHeaderShorts = 6;
// The system's folders, as ncurses on Debian searches them.
constexpr const char* kSystemFolders[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
// No entry comes near this; a larger file is not one.
constexpr std::uintmax_t kLargestEntry = 1 << 20;

// Puts the low byte first whatever the host's own order. The cast to int16_t makes the bytes FF FF
// come out as -1, not 65535. The caller must have checked that `at + 1` lies within `bytes`.
int Short(std::string_view bytes, std::size_t at) {
  const auto low = static_cast<unsigned char>(bytes[at]);
  const auto high = static_cast<unsigned char>(bytes[at + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
}

// The file's bytes; nothing where it is no plain file, is too large to be an
// entry, or cannot be read (an I/O error, a file of /proc that refuses a
// read): such an entry is as good as none.
std::optional<std::string> ReadEntry(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> bytes;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::uintmax_t>(status.st_size) <= kLargestEntry) {
    bytes.emplace();
    std::array<char, 4096> block{};
    for (;;) {
      const ssize_t got = ::read(fd, block.data(), block.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 || bytes->size() + static_cast<std::size_t>(got) > kLargestEntry) {
        bytes.reset();
        break;
      }
      if (got == 0) break;
      bytes->append(block.data(), static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  return bytes;
}

}  // namespace

std::optional<TerminfoAbilities> ParseTerminfo(std::string_view bytes) {
  if (bytes.size() < kHeaderShorts * 2) return std::nullopt;
  const int magic = Short(bytes, 0);
  if (magic != kLegacyMagic && magic != kExtendedMagic) return std::nullopt;
  const int namesSize = Short(bytes, 2);
  const int booleans = Short(bytes, 4);
  const int numbers = Short(bytes, 6);
  const int strings = Short(bytes, 8);
  if (namesSize < 0 || booleans < 0 || numbers < 0 || strings < 0) return std::nullopt;
  // With 5 bytes of names and 8 booleans, the booleans start at 12 + 5 = 17 and end at 25, so the
  // numbers start at 26.
  const std::size_t booleansAt = kHeaderShorts * 2 + static_cast<std::size_t>(namesSize);
  std::size_t numbersAt = booleansAt + static_cast<std::size_t>(booleans);
  numbersAt += numbersAt % 2;  // numbers start on an even byte
  const std::size_t numberSize = magic == kLegacyMagic ? 2 : 4;
  const std::size_t stringsAt = numbersAt + static_cast<std::size_t>(numbers) * numberSize;
  // This one test covers the reads below, as the booleans and numbers lie before the string
  // offsets. The counts are at most 32767 each, so the sums cannot overflow.
  if (stringsAt + static_cast<std::size_t>(strings) * 2 > bytes.size()) return std::nullopt;

  // An entry may hold fewer booleans than the index asks for; one past its end counts as not set.
  const auto boolean = [&](std::size_t index) {
    return index < static_cast<std::size_t>(booleans) && bytes[booleansAt + index] == 1;
  };
  TerminfoAbilities abilities;
  abilities.generic = boolean(kGenericBoolean);
  abilities.hardCopy = boolean(kHardCopyBoolean);
  // An offset of -1 is a string that is absent, -2 one cancelled.
  abilities.cursorAddressing = kCursorAddressString < static_cast<std::size_t>(strings) &&
                               Short(bytes, stringsAt + kCursorAddressString * 2) >= 0;
  return abilities;
}

std::vector<fs::path> TerminfoFolders() {
  std::vector<fs::path> folders;
  if (const char* single = std::getenv("TERMINFO"); single && *single) folders.emplace_back(single);
  if (const char* home = std::getenv("HOME"); home && *home) {
    // Joined as text: a path's operator/ parses both sides, a noticeable
    // part of the start-up's time before the title screen.
    folders.emplace_back(std::string(home) + "/.terminfo");
  }
  const auto addSystem = [&] {
    for (const char* folder : kSystemFolders) folders.emplace_back(folder);
  };
  if (const char* list = std::getenv("TERMINFO_DIRS"); list && *list) {
    std::string_view rest = list;
    for (;;) {
      const std::size_t colon = rest.find(':');
      const std::string_view folder = rest.substr(0, colon);
      if (folder.empty()) {
        addSystem();
      } else {
        folders.emplace_back(folder);
      }
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  addSystem();
  return folders;
}

std::optional<TerminfoAbilities> FindTerminfo(std::string_view term,
                                              const std::vector<fs::path>& folders) {
  // A name that would leave its folder is no terminal's.
  if (term.empty() || term.find('/') != std::string_view::npos || term == "." || term == "..") {
    return std::nullopt;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  const auto first = static_cast<unsigned char>(term.front());
  const std::string letter(1, term.front());
  const std::string hex{kHex[first >> 4], kHex[first & 15]};
  for (const fs::path& folder : folders) {
    for (const std::string& subfolder : {letter, hex}) {
      std::string file = folder.native();
      file.append("/").append(subfolder).append("/").append(term);
      if (const auto bytes = ReadEntry(file)) {
        if (auto abilities = ParseTerminfo(*bytes)) return abilities;
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> UnsuitableTerminal(std::string_view term,
                                              const std::vector<fs::path>& folders) {
  const std::string named = "TERM=" + std::string(term);
  const std::optional<TerminfoAbilities> entry = FindTerminfo(term, folders);
  // Tested first, so an entry that is generic and also lacks cursor addressing gets the advice to
  // change TERM.
  if (entry && entry->generic) {
    return named + " names no particular terminal: set TERM to the terminal's own name";
  }
  constexpr std::string_view kNeeded =
      ": kelvoran needs a terminal that can move its cursor to any place on the screen";
  if (entry && entry->hardCopy) return named + " is a printing terminal" + std::string(kNeeded);
  // Every system knows the dumb terminal, but it may have no entry for it.
  if (term == "dumb" || (entry && !entry->cursorAddressing)) {
    return named + " cannot move its cursor to any place" + std::string(kNeeded);
  }
  return std::nullopt;
}

}  // namespace kelvoran::platform::terminal
