#include "platform/terminal/terminfo_entry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temporary_folder.h"

namespace kelvoran::platform::terminal {
namespace {

namespace fs = std::filesystem;

// Low byte first, whatever the host's byte order. The cast wraps negative values, so the -1 of an
// absent string is stored as ff ff.
void AppendShort(std::string& bytes, int value) {
  const auto word = static_cast<std::uint16_t>(value);
  bytes.push_back(static_cast<char>(word & 0xff));
  bytes.push_back(static_cast<char>(word >> 8));
}

// A compiled entry as tic writes one: the names, the booleans, the numbers
// (16 or 32 bits each), the string offsets (-1: absent) and their table.
std::string CompiledEntry(bool wideNumbers, const std::string& names,
                          const std::vector<char>& booleans, const std::vector<int>& strings) {
  std::string bytes;
  constexpr int kNumbers = 3;
  // The magic number tells the formats apart: octal 0432 is 0x011a and goes out as 1a 01, octal
  // 01036 is 0x021e and goes out as 1e 02. Five counts complete the 12-byte header.
  AppendShort(bytes, wideNumbers ? 01036 : 0432);
  AppendShort(bytes, static_cast<int>(names.size() + 1));
  AppendShort(bytes, static_cast<int>(booleans.size()));
  AppendShort(bytes, kNumbers);
  AppendShort(bytes, static_cast<int>(strings.size()));
  // The size of the string table, which has to match the 8 bytes appended last.
  AppendShort(bytes, 8);
  bytes += names;
  bytes.push_back('\0');
  bytes.append(booleans.begin(), booleans.end());
  // The numbers start at an even offset. "addressing" gives 12 + 11 + 8 = 31 bytes, so a pad byte
  // follows; "glass" gives 26 and needs none.
  if (bytes.size() % 2 != 0) bytes.push_back('\0');
  for (int number = 0; number < kNumbers; ++number) {
    AppendShort(bytes, 80);
    if (wideNumbers) AppendShort(bytes, 0);
  }
  for (int offset : strings) AppendShort(bytes, offset);
  bytes += std::string("\x1b[%p1%dH", 8);
  return bytes;
}

// Booleans up to hard copy (7) and strings up to cursor addressing (10).
std::vector<char> Booleans(bool generic, bool hardCopy) {
  return {
      0, 1, 0, 0, 0, 0, static_cast<char>(generic ? 1 : 0), static_cast<char>(hardCopy ? 1 : 0)};
}
// Index 10 holds offset 0, the start of the string table.
const std::vector<int> kWithCursorAddressing = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, -1};
const std::vector<int> kWithout = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

TEST(Terminfo, ReadsTheAbilitiesFromEitherFormat) {
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide);
    // An odd length of names and booleans puts a pad byte before the numbers.
    const auto plain = ParseTerminfo(
        CompiledEntry(wide, "vt|a terminal", Booleans(false, false), kWithCursorAddressing));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->cursorAddressing);
    EXPECT_FALSE(plain->hardCopy);
    EXPECT_FALSE(plain->generic);
    const auto printing =
        ParseTerminfo(CompiledEntry(wide, "tty33|printer", Booleans(false, true), kWithout));
    ASSERT_TRUE(printing);
    EXPECT_FALSE(printing->cursorAddressing);
    EXPECT_TRUE(printing->hardCopy);
    EXPECT_TRUE(
        ParseTerminfo(CompiledEntry(wide, "unknown", Booleans(true, false), kWithout))->generic);
  }
  // The system's own entries (ncurses-base, on every Debian system).
  const auto dumb = FindTerminfo("dumb", {"/lib/terminfo", "/usr/share/terminfo"});
  ASSERT_TRUE(dumb);
  EXPECT_FALSE(dumb->cursorAddressing);
  const auto linux = FindTerminfo("linux", {"/lib/terminfo", "/usr/share/terminfo"});
  ASSERT_TRUE(linux);
  EXPECT_TRUE(linux->cursorAddressing);
}

TEST(Terminfo, RefusesBytesThatAreNoEntry) {
  const std::string entry =
      CompiledEntry(false, "vt|a terminal", Booleans(false, false), kWithCursorAddressing);
  // In turn: no bytes, a wrong magic number, an entry cut after four of its eight booleans, and a
  // right magic number with only 6 of the header's 12 bytes.
  for (const std::string& bytes : {std::string(), std::string("text, not an entry at all"),
                                   entry.substr(0, 30), "\x1a\x01" + entry.substr(2, 4)}) {
    EXPECT_FALSE(ParseTerminfo(bytes)) << bytes.size();
  }
}

TEST(Terminfo, TellsWhyATerminalCannotRunTheProgram) {
  testing::TemporaryFolder folder;
  const auto install = [&](const std::string& subfolder, const std::string& name,
                           const std::string& bytes) {
    fs::create_directories(folder.path() / subfolder);
    testing::WriteBytes(folder.path() / subfolder / name, bytes);
  };
  install("a", "addressing",
          CompiledEntry(false, "addressing", Booleans(false, false), kWithCursorAddressing));
  // Some systems name the folders by the first letter's code.
  install("67", "glass", CompiledEntry(false, "glass", Booleans(false, false), kWithout));
  install("t", "tty33", CompiledEntry(false, "tty33", Booleans(false, true), kWithout));
  install("u", "unknown", CompiledEntry(false, "unknown", Booleans(true, false), kWithout));
  // The first folder is never created, so the search has to go on to the second.
  const std::vector<fs::path> folders = {folder.path() / "none", folder.path()};
  constexpr std::string_view kNeeded =
      ": kelvoran needs a terminal that can move its cursor to any place on the screen";
  EXPECT_EQ(UnsuitableTerminal("addressing", folders), std::nullopt);
  // No entry anywhere: most likely a recent emulator, which can.
  EXPECT_EQ(UnsuitableTerminal("xterm-new-emulator", folders), std::nullopt);
  EXPECT_EQ(UnsuitableTerminal("../a/addressing", folders), std::nullopt);
  EXPECT_EQ(UnsuitableTerminal("glass", folders),
            "TERM=glass cannot move its cursor to any place" + std::string(kNeeded));
  // Without folders there is no entry to read, so the name alone has to bring the refusal.
  EXPECT_EQ(UnsuitableTerminal("dumb", {}),
            "TERM=dumb cannot move its cursor to any place" + std::string(kNeeded));
  // This entry lacks cursor addressing too, so hard copy has to take precedence for this message
  // to appear.
  EXPECT_EQ(UnsuitableTerminal("tty33", folders),
            "TERM=tty33 is a printing terminal" + std::string(kNeeded));
  // The generic flag likewise outranks the absent cursor addressing, and its message has an ending
  // of its own.
  EXPECT_EQ(UnsuitableTerminal("unknown", folders),
            "TERM=unknown names no particular terminal: set TERM to the terminal's own name");
}

// An entry that cannot be read (here a file of /proc whose read fails with
// EIO) is no entry: the search goes on, and a TERM with no other entry runs
// as an unknown one does.
TEST(Terminfo, AnEntryThatCannotBeReadIsNone) {
  testing::TemporaryFolder unreadable;
  testing::TemporaryFolder readable;
  fs::create_directories(unreadable.path() / "x");
  fs::create_symlink("/proc/self/mem", unreadable.path() / "x" / "xbad");
  fs::create_directories(readable.path() / "x");
  testing::WriteBytes(readable.path() / "x" / "xbad",
                      CompiledEntry(false, "xbad", Booleans(false, true), kWithout));
  EXPECT_EQ(UnsuitableTerminal("xbad", {unreadable.path()}), std::nullopt);
  const auto found = FindTerminfo("xbad", {unreadable.path(), readable.path()});
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->hardCopy);
}

}  // namespace
}  // namespace kelvoran::platform::terminal
