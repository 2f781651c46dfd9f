// The picture and the netlist a design saves: written all or none, never cut
// short, and an earlier file kept whole when the new one cannot be written.
#include "cli/output_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temporary_folder.h"

namespace kelvoran::cli {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;
using testing::WriteBytes;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in the folder, to see that nothing was left beside the files.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The message WriteFiles throws, or "" when it writes them all.
std::string Failure(const std::vector<OutputFile>& files) {
  try {
    WriteFiles(files);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

TEST(WriteFiles, WritesEveryFileOrNone) {
  TemporaryFolder folder;
  const fs::path picture = folder.path() / "design.png";
  const fs::path netlist = folder.path() / "design.cir";
  EXPECT_EQ(Failure({{picture, "picture"}, {netlist, "netlist"}}), "");
  EXPECT_EQ(Contents(picture), "picture");
  EXPECT_EQ(Contents(netlist), "netlist");

  // The second cannot be written: the first keeps what it held.
  const fs::path missing = folder.path() / "no-such-folder" / "design.cir";
  EXPECT_EQ(Failure({{picture, "new picture"}, {missing, "netlist"}}),
            "cannot write '" + missing.string() + "': No such file or directory");
  EXPECT_EQ(Contents(picture), "picture");
  EXPECT_EQ(Failure({{folder.path(), "picture"}}),
            "cannot write '" + folder.path().string() + "': Is a directory");
  EXPECT_EQ(Names(folder.path()), (std::vector<std::string>{"design.cir", "design.png"}));
}

// Stands for a full disk: writes beyond the limit fail with EFBIG.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST(WriteFiles, AWriteCutShortKeepsTheEarlierFileWhole) {
  TemporaryFolder folder;
  const fs::path picture = folder.path() / "design.png";
  WriteBytes(picture, "the earlier picture");
  std::string failure;
  {
    const FileSizeLimit limit(100);
    failure = Failure({{picture, std::string(1000, 'x')}});
  }
  EXPECT_EQ(failure, "cannot write '" + picture.string() + "': File too large");
  EXPECT_EQ(Contents(picture), "the earlier picture");
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"design.png"});
}

TEST(WriteFiles, KeepsLinksAndPermissionsAndWritesDevicesWhereTheyStand) {
  TemporaryFolder folder;
  const fs::path target = folder.path() / "kept.png";
  const fs::path link = folder.path() / "link.png";
  WriteBytes(target, "old");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(target, link);
  EXPECT_EQ(Failure({{link, "new"}}), "");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Contents(target), "new");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);

  EXPECT_EQ(Failure({{"/dev/null", "picture"}}), "");
  EXPECT_EQ(Failure({{"/dev/full", "picture"}}),
            "cannot write '/dev/full': No space left on device");
}

}  // namespace
}  // namespace kelvoran::cli
