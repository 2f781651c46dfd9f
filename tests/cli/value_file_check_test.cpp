// A command line whose value file is unreadable, empty or no file says which
// file, in which folder, and what to do, and changes nothing (a missing file
// or folder and a damaged file are held in the end-to-end tests, with the
// real program copied without them).
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/run_command_line.h"
#include "support/as_a_user.h"
#include "support/folder_snapshot.h"
#include "support/temporary_folder.h"

namespace kelvoran::cli {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;

struct ValueFileCase {
  std::string_view what;
  // Makes the drive under the folder; the design reads C:\KELVORAN\5RESARY.DAT.
  std::function<void(const fs::path& drive)> make;
  std::vector<std::string_view> said;  // each somewhere on standard error
};

TEST(ValueFileCheck, NamesTheFileItsFolderAndWhatToDo) {
  const ValueFileCase cases[] = {
      {"an empty file",
       [](const fs::path& drive) {
         fs::create_directories(drive / "KELVORAN");
         testing::WriteBytes(drive / "KELVORAN/5RESARY.DAT", "");
       },
       {"the value file 5RESARY.DAT in ", "/C/KELVORAN is empty\n", "put the file back"}},
      {"a folder in the file's place",
       [](const fs::path& drive) { fs::create_directories(drive / "KELVORAN/5RESARY.DAT"); },
       {"the value file 5RESARY.DAT in ", "is not a file\n"}},
  };
  for (const ValueFileCase& each : cases) {
    SCOPED_TRACE(each.what);
    TemporaryFolder folder;
    const fs::path drive = folder.path() / "share/kelvoran/C";
    each.make(drive);
    const testing::FolderSnapshot before = testing::SnapshotOf(folder.path());
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string_view> words{"design", "n", "12", "1ms", "5"};
    EXPECT_EQ(RunCommandLine(words, out, err, drive, false), 5);
    EXPECT_EQ(out.str(), "");
    for (const std::string_view said : each.said) {
      EXPECT_NE(err.str().find(said), std::string::npos) << said << " in:\n" << err.str();
    }
    EXPECT_NE(err.str().find(drive.string()), std::string::npos) << err.str();
    EXPECT_EQ(testing::SnapshotOf(folder.path()), before) << "the check changed the folder";
  }
}

TEST(ValueFileCheck, NamesAFileThisUserMayNotRead) {
  TemporaryFolder folder;
  fs::permissions(folder.path(),
                  fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
  const fs::path drive = folder.path() / "C";
  fs::create_directories(drive / "KELVORAN");
  fs::permissions(drive / "KELVORAN", fs::perms::all);
  std::ostringstream err;
  {
    const testing::AsAUser user;
    const std::array<double, 2> values{10.0, 22e6};
    testing::WriteValueFile(drive / "KELVORAN/5RESARY.DAT", values);
    fs::permissions(drive / "KELVORAN/5RESARY.DAT", fs::perms::none);
    std::ostringstream out;
    const std::vector<std::string_view> words{"design", "n", "12", "1ms", "5"};
    EXPECT_EQ(RunCommandLine(words, out, err, drive, false), 5);
  }
  EXPECT_NE(err.str().find("cannot read the value file 5RESARY.DAT in " + drive.string() +
                           "/KELVORAN: Permission denied"),
            std::string::npos)
      << err.str();
}

}  // namespace
}  // namespace kelvoran::cli
