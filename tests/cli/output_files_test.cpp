// The files a design saves: written as the shell's `>` would write them (links,
// permissions and owners as the kernel has them), all or none, never cut
// short, and an earlier file kept whole when the new one cannot be written.
#include "cli/output_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/as_a_user.h"
#include "support/temporary_folder.h"

namespace kelvoran::cli {
namespace {

namespace fs = std::filesystem;
using testing::AsAUser;
using testing::kNobody;
using testing::NamesIn;
using testing::TemporaryFolder;
using testing::WriteBytes;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"design.cir", "design.png"}));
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
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"design.png"});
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

// The folder, made for a user other than root to work in: it and the folder
// around it may be entered by everyone.
fs::path SharedFolder(const TemporaryFolder& folder) {
  fs::path shared = folder.path() / "shared";
  fs::create_directory(shared);
  fs::permissions(folder.path(),
                  fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
  fs::permissions(shared, fs::perms::all);
  return shared;
}

// What cannot be written as the shell's `>` could not is refused with the
// shell's reason, and left as it was.
TEST(WriteFiles, RefusesWhatTheShellCouldNotWrite) {
  TemporaryFolder folder;
  const fs::path shared = SharedFolder(folder);
  const fs::path readOnly = shared / "read-only.png";
  const fs::path loop = shared / "loop.png";
  {
    const AsAUser user;
    WriteBytes(readOnly, "kept");
    fs::permissions(readOnly,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_symlink("loop-back.png", loop);
    fs::create_symlink("loop.png", shared / "loop-back.png");
    EXPECT_EQ(Failure({{readOnly, "new"}}),
              "cannot write '" + readOnly.string() + "': Permission denied");
    EXPECT_EQ(Failure({{loop, "new"}}),
              "cannot write '" + loop.string() + "': Too many levels of symbolic links");
  }
  EXPECT_EQ(Contents(readOnly), "kept");
  EXPECT_TRUE(fs::is_symlink(loop));
  EXPECT_EQ(NamesIn(shared),
            (std::vector<std::string>{"loop-back.png", "loop.png", "read-only.png"}));
}

// A writable file in a folder the user may not change: the shell writes it,
// and so does the program, in place.
TEST(WriteFiles, WritesAWritableFileInAFolderThatCannotBeChanged) {
  TemporaryFolder folder;
  const fs::path shared = SharedFolder(folder);
  const fs::path picture = shared / "design.png";
  {
    const AsAUser user;
    WriteBytes(picture, "the earlier, longer picture");
  }
  fs::permissions(shared, fs::perms::all & ~fs::perms::owner_write & ~fs::perms::group_write &
                              ~fs::perms::others_write);
  {
    const AsAUser user;
    EXPECT_EQ(Failure({{picture, "new"}}), "");
  }
  EXPECT_EQ(Contents(picture), "new");
  EXPECT_EQ(NamesIn(shared), std::vector<std::string>{"design.png"});
}

// Other names of the file see the new bytes; a link to nothing makes the
// file it names, as the shell does.
TEST(WriteFiles, WritesTheFileEveryNameAndLinkStandsFor) {
  TemporaryFolder folder;
  const fs::path picture = folder.path() / "design.png";
  const fs::path otherName = folder.path() / "also.png";
  WriteBytes(picture, "old");
  fs::create_hard_link(picture, otherName);
  EXPECT_EQ(Failure({{picture, "new"}}), "");
  EXPECT_EQ(Contents(otherName), "new");
  EXPECT_EQ(fs::hard_link_count(picture), 2u);
  EXPECT_EQ(
      Failure({{picture, "png"}, {otherName, "netlist"}}),
      "cannot write '" + otherName.string() + "': the same file as '" + picture.string() + "'");

  const fs::path dangling = folder.path() / "dangling.cir";
  fs::create_symlink("made.cir", dangling);
  EXPECT_EQ(Failure({{dangling, "netlist"}}), "");
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(Contents(folder.path() / "made.cir"), "netlist");
  // As many as a design saves, each through a link to nothing.
  std::vector<OutputFile> throughLinks;
  for (const char* name :
       {"l.png", "l.csv", "l.svg", "l.cir", "l.kicad_sch", "l.kicad_sym", "sym-lib-table"}) {
    fs::create_symlink(std::string("made-") + name, folder.path() / ("to-" + std::string(name)));
    throughLinks.push_back({folder.path() / ("to-" + std::string(name)), name});
  }
  EXPECT_EQ(Failure(throughLinks), "");
  for (const OutputFile& file : throughLinks) {
    EXPECT_EQ(Contents(file.path), file.bytes);
  }
  // Made through a link it could not be written: nothing stays of it.
  const FileSizeLimit limit(3);
  EXPECT_EQ(Failure({{folder.path() / "second.cir", "x"}}), "");
  fs::create_symlink("never.cir", folder.path() / "to-never.cir");
  EXPECT_EQ(Failure({{folder.path() / "to-never.cir", "too long"}}),
            "cannot write '" + (folder.path() / "to-never.cir").string() + "': File too large");
  EXPECT_FALSE(fs::exists(folder.path() / "never.cir"));
  std::vector<std::string> names{"also.png", "dangling.cir", "design.png",
                                 "made.cir", "second.cir",   "to-never.cir"};
  for (const OutputFile& file : throughLinks) {
    const std::string name = file.path.filename().string().substr(3);
    names.insert(names.end(), {"made-" + name, "to-" + name});
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(NamesIn(folder.path()), names);
}

// A file written in place (one with a second name, one in a folder the
// user may not change) is refused while it is whole: a size limit it would
// pass changes none of its bytes, and where two are written in place and the
// second cannot be, or a device cannot take its bytes, the first stays as it
// was too.
TEST(WriteFiles, AFileWrittenInPlaceIsRefusedWhileWhole) {
  TemporaryFolder folder;
  const fs::path shared = SharedFolder(folder);
  const fs::path linked = folder.path() / "linked.png";
  const fs::path small = folder.path() / "small.cir";
  const fs::path fixedFolder = shared / "design.png";
  {
    const AsAUser user;
    WriteBytes(fixedFolder, "in a folder that cannot be changed");
  }
  fs::permissions(shared, fs::perms::all & ~fs::perms::owner_write & ~fs::perms::group_write &
                              ~fs::perms::others_write);
  WriteBytes(linked, "linked, old");
  fs::create_hard_link(linked, folder.path() / "second-name.png");
  WriteBytes(small, "small, old");
  fs::create_hard_link(small, folder.path() / "second-name.cir");
  const std::string large(1000, 'x');
  {
    const FileSizeLimit limit(100);
    EXPECT_EQ(Failure({{linked, large}}), "cannot write '" + linked.string() + "': File too large");
    EXPECT_EQ(Failure({{small, "fits"}, {linked, large}}),
              "cannot write '" + linked.string() + "': File too large");
    const AsAUser user;
    EXPECT_EQ(Failure({{fixedFolder, large}}),
              "cannot write '" + fixedFolder.string() + "': File too large");
  }
  EXPECT_EQ(Failure({{linked, "a longer picture than before"}, {"/dev/full", "netlist"}}),
            "cannot write '/dev/full': No space left on device");
  EXPECT_EQ(Contents(linked), "linked, old");
  EXPECT_EQ(Contents(small), "small, old");
  EXPECT_EQ(Contents(fixedFolder), "in a folder that cannot be changed");
  EXPECT_EQ(NamesIn(folder.path()),
            (std::vector<std::string>{"linked.png", "second-name.cir", "second-name.png", "shared",
                                      "small.cir"}));
}

// Outputs that are one file are told apart from outputs that are not by
// what they name, whatever the path says, before anything is written.
TEST(RefuseClashes, RefusesTwoPathsOfOneFile) {
  TemporaryFolder folder;
  const fs::path existing = folder.path() / "old.png";
  WriteBytes(existing, "old");
  fs::create_hard_link(existing, folder.path() / "also.png");
  fs::create_symlink("new.png", folder.path() / "to-new.png");
  fs::create_symlink("to-new.png", folder.path() / "to-to-new.png");
  const fs::path& here = folder.path();
  struct Case {
    std::vector<fs::path> paths;
    std::string clash;  // the message; "" for none
  };
  const std::vector<Case> cases{
      {{here / "new.png", here / "new.cir"}, ""},
      {{here / "new.png", here / "." / "new.png"},
       "cannot write '" + (here / "." / "new.png").string() + "': the same file as '" +
           (here / "new.png").string() + "'"},
      {{here / "new.png", here / "to-to-new.png"},
       "cannot write '" + (here / "to-to-new.png").string() + "': the same file as '" +
           (here / "new.png").string() + "'"},
      {{existing, here / "also.png"},
       "cannot write '" + (here / "also.png").string() + "': the same file as '" +
           existing.string() + "'"},
      {{"/dev/null", "/dev/null", here / "new.png"}, ""},
  };
  for (const Case& test : cases) {
    std::string clash;
    try {
      RefuseClashes(test.paths);
    } catch (const OutputClash& refused) {
      clash = refused.what();
    }
    EXPECT_EQ(clash, test.clash);
  }
  EXPECT_FALSE(fs::exists(here / "new.png"));
}

TEST(WriteFiles, AnotherUsersFileWrittenByRootKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can write another user's file";
  TemporaryFolder folder;
  const fs::path picture = folder.path() / "theirs.png";
  WriteBytes(picture, "old");
  ASSERT_EQ(::chown(picture.c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(Failure({{picture, "new"}}), "");
  struct stat status {};
  ASSERT_EQ(::stat(picture.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, kNobody);
  EXPECT_EQ(status.st_gid, kNobody);
  EXPECT_EQ(Contents(picture), "new");
}

// Sets a value of /proc/sys while it lives.
class KernelSetting {
 public:
  KernelSetting(const fs::path& file, const std::string& value) : file_(file) {
    std::ifstream in(file);
    std::getline(in, saved_);
    std::ofstream out(file);
    out << value << '\n';
    out.flush();
    set_ = static_cast<bool>(out);
  }
  KernelSetting(const KernelSetting&) = delete;
  KernelSetting& operator=(const KernelSetting&) = delete;
  ~KernelSetting() {
    if (set_) std::ofstream(file_) << saved_ << '\n';
  }
  bool set() const { return set_; }

 private:
  fs::path file_;
  std::string saved_;
  bool set_ = false;
};

// A link another user planted in a sticky folder everyone may write, to a
// file of root's: with fs.protected_symlinks (Debian's default) the kernel
// does not follow it, and the file stays as it was.
TEST(WriteFiles, APlantedLinkInAStickyFolderIsNotFollowed) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root to set fs.protected_symlinks and to give the link another owner";
  }
  const KernelSetting protectedLinks("/proc/sys/fs/protected_symlinks", "1");
  ASSERT_TRUE(protectedLinks.set()) << "fs.protected_symlinks could not be set";
  TemporaryFolder folder;
  const fs::path sticky = SharedFolder(folder);
  fs::permissions(sticky, fs::perms::all | fs::perms::sticky_bit);
  const fs::path precious = folder.path() / "precious";
  WriteBytes(precious, "root's own");
  const fs::path planted = sticky / "design.png";
  fs::create_symlink(precious, planted);
  ASSERT_EQ(::lchown(planted.c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(Failure({{planted, "picture"}}),
            "cannot write '" + planted.string() + "': Permission denied");
  EXPECT_EQ(Contents(precious), "root's own");
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"precious", "shared"}));
  EXPECT_EQ(NamesIn(sticky), std::vector<std::string>{"design.png"});
}

// A pipe gets the bytes once a program reads it; with nobody reading it
// the write is refused after a moment.
TEST(WriteFiles, WritesAPipeThatIsReadAndRefusesOneNobodyReads) {
  TemporaryFolder folder;
  const fs::path pipe = folder.path() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(Failure({{pipe, "picture"}}),
            "cannot write '" + pipe.string() + "': no program is reading the pipe");
  std::string read;
  std::thread reader([&] { read = Contents(pipe); });
  EXPECT_EQ(Failure({{pipe, "picture"}}), "");
  reader.join();
  EXPECT_EQ(read, "picture");
}

}  // namespace
}  // namespace kelvoran::cli
