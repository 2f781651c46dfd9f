#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "support/folder_snapshot.h"
#include "support/temporary_folder.h"

namespace kelvoran::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The value file of the 5 % series, which the worked example reads.
constexpr std::string_view kValueFile = "KELVORAN/5RESARY.DAT";

// A fault of the value file, made on a complete copy of the drive folder.
struct ValueFileFault {
  std::string_view name;
  void (*arrange)(const fs::path& drive);
  std::string_view message;
  // The fault is a permission that only holds for a user other than root.
  bool needsUnprivilegedUser = false;
  // Opening a missing file in an existing folder creates it empty.
  bool leavesEmptyFile = false;
};

void PrintTo(const ValueFileFault& fault, std::ostream* out) {
  *out << fault.name;
}

const ValueFileFault kFaults[] = {
    {"DriveFolderMissing", [](const fs::path& drive) { fs::remove_all(drive); }, "Path not found"},
    {"ValueFolderMissing", [](const fs::path& drive) { fs::remove_all(drive / "KELVORAN"); },
     "Path not found"},
    {"ValueFileMissing", [](const fs::path& drive) { fs::remove(drive / kValueFile); },
     "Input past end of file", false, true},
    {"ValueFileUnreadable",
     [](const fs::path& drive) { fs::permissions(drive / kValueFile, fs::perms::none); },
     "Path/File access error", true},
    {"FolderInPlaceOfTheFile",
     [](const fs::path& drive) {
       fs::remove(drive / kValueFile);
       fs::create_directory(drive / kValueFile);
     },
     "Path/File access error"},
    {"ValueFileEmpty", [](const fs::path& drive) { WriteBytes(drive / kValueFile, ""); },
     "Input past end of file"},
    // Far beyond any series of values: refused before a record is read.
    {"OneTerabyteSparse",
     [](const fs::path& drive) { fs::resize_file(drive / kValueFile, std::uintmax_t{1} << 40); },
     "Bad record number"},
    {"TwoHundredMegabytes",
     [](const fs::path& drive) { fs::resize_file(drive / kValueFile, 200'000'000); },
     "Bad record number"},
    // Records that are no resistance: a report, never a design.
    {"NaNBeforeTheNeededValue",
     [](const fs::path& drive) {
       WriteValueFile(
           drive / kValueFile,
           std::vector{10.0, std::numeric_limits<double>::quiet_NaN(), 12000.0, 15000.0});
     },
     "Type mismatch"},
    {"NegativeRecord",
     [](const fs::path& drive) {
       WriteValueFile(drive / kValueFile, std::vector{-11000.0, 12000.0, 15000.0});
     },
     "Type mismatch"},
    {"InfiniteRecord",
     [](const fs::path& drive) {
       WriteValueFile(drive / kValueFile,
                      std::vector{10.0, std::numeric_limits<double>::infinity(), 15000.0});
     },
     "Type mismatch"},
    {"TextInPlaceOfValues",
     [](const fs::path& drive) {
       fs::remove(drive / kValueFile);
       WriteBytes(drive / "notes.txt",
                  "Standard values of the E24 series, 10 ohms to 22 megohms\n");
       fs::create_symlink("../notes.txt", drive / kValueFile);
     },
     "Type mismatch"},
};

// The user a permission fault is seen by: as root, nobody; else the test's own.
std::optional<std::pair<uid_t, gid_t>> UnprivilegedUser() {
  if (::geteuid() != 0) return std::nullopt;
  if (const passwd* nobody = ::getpwnam("nobody")) {
    return std::pair{nobody->pw_uid, nobody->pw_gid};
  }
  return std::pair{uid_t{65534}, gid_t{65534}};
}

// Whether the user (nothing: the test's own) is refused reading the file.
bool ReadingRefused(const fs::path& file, std::optional<std::pair<uid_t, gid_t>> user) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (user && (::setgid(user->second) != 0 || ::setuid(user->first) != 0)) ::_exit(2);
    ::_exit(::open(file.c_str(), O_RDONLY) < 0 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether the line is the report of the message: the message, the module and
// a location of two groups of four upper-case hexadecimal digits.
bool IsReportLine(std::string_view line, std::string_view message) {
  const std::string head = std::string(message) + " in module KELVORAN at address ";
  if (line.size() != head.size() + 9 || !line.starts_with(head)) return false;
  const std::string_view location = line.substr(head.size());
  for (std::size_t i = 0; i < location.size(); ++i) {
    const char c = location[i];
    const bool fits = i == 4 ? c == ':' : (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (!fits) return false;
  }
  return true;
}

std::string WithoutTrailingBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

class ValueFileFaultOnPty : public ::testing::TestWithParam<ValueFileFault> {
 protected:
  // A copy of the program with a drive folder of its own, where the program
  // finds it: <folder>/bin/kelvoran and <folder>/share/kelvoran/C. The
  // program starts in an empty folder of the copy, with its home and
  // temporary folders there too, so whatever it might write lands inside.
  void SetUp() override {
    fs::create_directories(root() / "bin");
    fs::copy_file(KELVORAN_BINARY, root() / "bin" / "kelvoran");
    fs::create_directories(drive().parent_path());
    fs::copy(KELVORAN_DRIVE_DIR, drive(), fs::copy_options::recursive);
    for (const char* place : {"work", "home", "tmp"}) fs::create_directory(root() / place);
    // Other users may reach the program and its drive; the faults decide the rest.
    fs::permissions(root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  }

  fs::path root() const { return folder.path(); }
  fs::path drive() const { return root() / "share" / "kelvoran" / "C"; }

  PtyTerminal::Options Options(std::optional<std::pair<uid_t, gid_t>> user) const {
    PtyTerminal::Options options;
    options.environment.emplace_back("HOME", (root() / "home").string());
    options.environment.emplace_back("TMPDIR", (root() / "tmp").string());
    options.workingDirectory = (root() / "work").string();
    options.user = user;
    return options;
  }

  TemporaryFolder folder;
};

TEST_P(ValueFileFaultOnPty, EndsInTheFailureReportAndWritesNothing) {
  const ValueFileFault& fault = GetParam();
  fault.arrange(drive());
  std::optional<std::pair<uid_t, gid_t>> user;
  if (fault.needsUnprivilegedUser) {
    user = UnprivilegedUser();
    if (!ReadingRefused(drive() / kValueFile, user)) {
      GTEST_SKIP() << "the value file cannot be made unreadable here: every user may read it";
    }
  }
  FolderSnapshot expected = SnapshotOf(root());

  PtyTerminal terminal((root() / "bin" / "kelvoran").string(), Options(user));
  ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));
  // However large or damaged the file, the report comes at once.
  ASSERT_TRUE(terminal.WaitForText("Hit any key to return to system", 1s * kSanitizerSlowdown))
      << terminal.ScreenDump();

  // Below the notice (row 12, the cursor then on row 13) the report skips a
  // row before its message line and another before its closing line.
  EXPECT_EQ(terminal.screen().Text(12, 32, 16), "COMPUTING VALUES") << terminal.ScreenDump();
  EXPECT_EQ(WithoutTrailingBlanks(terminal.RowText(13)), "");
  const std::string reportLine = WithoutTrailingBlanks(terminal.RowText(14));
  EXPECT_TRUE(IsReportLine(reportLine, fault.message)) << terminal.ScreenDump();
  EXPECT_EQ(WithoutTrailingBlanks(terminal.RowText(15)), "");
  EXPECT_EQ(WithoutTrailingBlanks(terminal.RowText(16)), "Hit any key to return to system");

  const std::optional<ExitStatus> status = PressAKeyUntilExit(terminal);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, (ExitStatus{true, 255, 0})) << Describe(*status);
  ExpectTerminalRestored(terminal);
  EXPECT_EQ(terminal.errorOutput(), reportLine + "\n");

  FolderSnapshot found = SnapshotOf(root());
  if (fault.leavesEmptyFile) {
    const fs::path created = fs::relative(drive() / kValueFile, root());
    ASSERT_TRUE(found.contains(created.string())) << "the missing value file is not left behind";
    EXPECT_TRUE(fs::is_regular_file(drive() / kValueFile));
    EXPECT_EQ(fs::file_size(drive() / kValueFile), 0u);
    // The new entry changes its folder too; everything else stays as it was.
    for (FolderSnapshot* snapshot : {&expected, &found}) {
      snapshot->erase(created.parent_path().string());
    }
    found.erase(created.string());
  }
  EXPECT_EQ(found, expected) << "the program wrote into its folders";
}

INSTANTIATE_TEST_SUITE_P(Faults, ValueFileFaultOnPty, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvoran::testing
