/*
 * Opens DOS-style paths on a drive that maps to a temporary host folder, and checks which host
 * file each reaches or which error number it raises. Real host conditions such as a FIFO, a locked
 * file or a used-up descriptor limit provoke the failures; the error mapping functions are also
 * called directly for those that cannot be staged. Process-wide changes, the lowered limit and the
 * dropped user, are undone or kept in a child process, because the other tests run in the same
 * process.
 */
#include "platform/drive.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/drive_errors.h"
#include "support/console_fixture.h"
#include "support/temporary_folder.h"

namespace kelvoran::testing {
namespace {

namespace fs = std::filesystem;
using platform::Drive;

class DriveTest : public ::testing::Test {
 protected:
  // The drive does not create folders, so the one that the paths name has to exist beforehand.
  void SetUp() override { fs::create_directory(folder.path() / "KELVORAN"); }
  fs::path Host(const char* relative) const { return folder.path() / relative; }
  // Empty when the path opens without an error.
  std::optional<int> OpenError(const char* path) const {
    return ErrorNumberOf([&] { drive.OpenForRecords(path); });
  }

  // The drive is built from the folder's path, so the folder must be declared first.
  TemporaryFolder folder;
  Drive drive{folder.path()};
};

TEST_F(DriveTest, DriveLetterPathsResolveInsideTheFolder) {
  // Resolving needs no existing file. Either case of the letter works, repeated separators and "."
  // drop out, and a path without a separator after the colon starts at the drive's root.
  EXPECT_EQ(drive.HostPath("C:\\KELVORAN\\5RESARY.DAT"), Host("KELVORAN/5RESARY.DAT"));
  EXPECT_EQ(drive.HostPath("c:\\KELVORAN\\\\.\\5RESARY.DAT"), Host("KELVORAN/5RESARY.DAT"));
  EXPECT_EQ(drive.HostPath("C:/KELVORAN/X"), Host("KELVORAN/X"));
  EXPECT_EQ(drive.HostPath("C:KELVORAN\\X"), Host("KELVORAN/X"));
}

TEST_F(DriveTest, PathsThatWouldLeaveTheDriveAreRefused) {
  struct Refused {
    const char* path;
    int error;
  };
  // 64 is a malformed path, 76 a well-formed one on another drive. Any ".." here is refused, even
  // where it would end at the drive's own root.
  constexpr std::array<Refused, 9> kRefused{{
      {"C:\\..\\etc\\passwd", 64},
      {"C:\\KELVORAN\\..\\..\\x", 64},
      {"C:\\KELVORAN\\..", 64},
      {"\\KELVORAN\\1RESARY.DAT", 64},
      {"/etc/passwd", 64},
      {"", 64},
      {"C:\\KELVORAN\\A*B", 64},
      {"D:\\KELVORAN\\1RESARY.DAT", 76},
      {"1:\\X", 64},
  }};
  for (const Refused& refused : kRefused) {
    EXPECT_EQ(ErrorNumberOf([&] { drive.HostPath(refused.path); }), refused.error) << refused.path;
    // Opening must refuse what resolving refuses, with the same number.
    EXPECT_EQ(OpenError(refused.path), refused.error) << refused.path;
  }
  EXPECT_EQ(ErrorNumberOf([] { Drive(fs::path()).HostPath("C:\\KELVORAN\\X"); }), 76)
      << "a drive without a folder must not fall back to the working directory";
}

TEST_F(DriveTest, MissingFileInAnExistingFolderIsCreatedEmpty) {
  const platform::DriveFile file = drive.OpenForRecords("C:\\KELVORAN\\1RESARY.DAT");
  ASSERT_TRUE(fs::is_regular_file(Host("KELVORAN/1RESARY.DAT")));
  EXPECT_EQ(fs::file_size(Host("KELVORAN/1RESARY.DAT")), 0u);
  std::array<std::byte, 8> bytes{};
  // A new file has no records yet: reading returns 0 bytes and is not an error.
  EXPECT_EQ(file.ReadAt(0, bytes), 0u);
}

TEST_F(DriveTest, HostFailuresBecomeErrorNumbers) {
  fs::create_directory(Host("KELVORAN/FOLDER.DAT"));
  WriteBytes(Host("KELVORAN/PLAIN"), "x");
  // Opening a FIFO for reading normally waits for a writer, which never comes here.
  ASSERT_EQ(::mkfifo(Host("KELVORAN/FIFO.DAT").c_str(), 0600), 0);

  EXPECT_EQ(OpenError("C:\\MISSING\\1RESARY.DAT"), 76);
  // Only the last part of a path is created, never a folder on the way.
  EXPECT_FALSE(fs::exists(Host("MISSING")));
  EXPECT_EQ(OpenError("C:\\KELVORAN\\PLAIN\\1RESARY.DAT"), 76);
  EXPECT_EQ(OpenError("C:\\KELVORAN\\FOLDER.DAT"), 75);
  EXPECT_EQ(OpenError("C:\\KELVORAN\\FIFO.DAT"), 75) << "and it must not hang";
  // This names the drive's root, a folder, so it fails as FOLDER.DAT does.
  EXPECT_EQ(OpenError("C:\\"), 75);
  EXPECT_EQ(ErrorNumberOf([] { Drive(fs::path("/nonexistent-kelvoran")).OpenForRecords("C:\\X"); }),
            76);
}

// The error number opening the path raises (0 for none), seen by a user the
// permissions hold for: as root, from a child that has dropped to nobody.
int UnprivilegedOpenError(const Drive& drive, const char* path) {
  // The result has to fit an exit status, which keeps 8 bits; the error numbers expected here do.
  const auto open = [&] { return ErrorNumberOf([&] { drive.OpenForRecords(path); }).value_or(0); };
  // Root passes permission checks, so only root needs the child. A process cannot take its old
  // user back after setuid, hence the fork.
  if (::geteuid() != 0) return open();
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    // The group goes first, because after setuid the process may no longer change it. 255 marks a
    // failed drop and cannot be mistaken for an expected error number.
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(255);
    ::_exit(open());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // 254 stands for a child that ended by a signal instead of exiting.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 254;
}

TEST_F(DriveTest, RefusedAccessIsAPathFileAccessError) {
  WriteBytes(Host("KELVORAN/LOCKED.DAT"), "12345678");
  fs::permissions(Host("KELVORAN/LOCKED.DAT"), fs::perms::none);
  // Everyone may list and enter the folders but not write to them: the child can reach LOCKED.DAT,
  // and creating NEW.DAT has to fail.
  const auto readable = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(folder.path(), readable);
  fs::permissions(Host("KELVORAN"), readable);
  EXPECT_EQ(UnprivilegedOpenError(drive, "C:\\KELVORAN\\LOCKED.DAT"), 75);
  EXPECT_EQ(UnprivilegedOpenError(drive, "C:\\KELVORAN\\NEW.DAT"), 75);
  EXPECT_FALSE(fs::exists(Host("KELVORAN/NEW.DAT")));
}

TEST_F(DriveTest, NoFreeDescriptorIsTooManyFiles) {
  WriteBytes(Host("KELVORAN/1RESARY.DAT"), "12345678");
  // The sanitizers check an object's type with a descriptor of their own; have
  // them see a raised error once while descriptors are still free.
  const Drive& plain = drive;
  ASSERT_EQ(ErrorNumberOf([&] { plain.OpenForRecords("D:\\X"); }), 76);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  // Every descriptor below the lowest free one is taken; make that the limit.
  const int lowestFree = ::dup(0);
  // dup returns the lowest free number. With 0 to 4 open it gives 5, and a limit of 5 allows only
  // 0 to 4, so the next open fails.
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  rlimit low = saved;
  // Only the soft limit is lowered. The hard one stays, so the saved value can be set again
  // without privileges.
  low.rlim_cur = static_cast<rlim_t>(lowestFree);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  // Both results are kept and checked after the limit is restored, since reporting a failure may
  // itself need a descriptor.
  const auto existing = ErrorNumberOf([&] { plain.OpenForRecords("C:\\KELVORAN\\1RESARY.DAT"); });
  const auto missing = ErrorNumberOf([&] { plain.OpenForRecords("C:\\KELVORAN\\5RESARY.DAT"); });
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(existing, 67);
  EXPECT_EQ(missing, 67);
}

TEST_F(DriveTest, ReadsStopAtTheEndOfTheFile) {
  WriteBytes(Host("KELVORAN/DATA"), "abcdefghij");
  const platform::DriveFile file = drive.OpenForRecords("C:\\KELVORAN\\DATA");
  std::array<std::byte, 8> bytes{};
  EXPECT_EQ(file.ReadAt(0, bytes), 8u);
  EXPECT_EQ(static_cast<char>(bytes[7]), 'h');
  // The file has 10 bytes, so a read of 8 from offset 8 is short and gives just i and j.
  EXPECT_EQ(file.ReadAt(8, bytes), 2u);
  EXPECT_EQ(static_cast<char>(bytes[1]), 'j');
  EXPECT_EQ(file.ReadAt(16, bytes), 0u);
  // The offset is 2^64 - 5; adding the 8 bytes would wrap round to 3, inside the file. It must
  // count as past the end.
  EXPECT_EQ(file.ReadAt(~std::uint64_t{0} - 4, bytes), 0u);
}

TEST(DriveErrors, HostErrorsThatTestsCannotProvokeMapAsTheSystemDocuments) {
  struct Mapping {
    // The same errno can mean different things by step, so each row names the function that maps
    // it.
    platform::ErrorNumber (*step)(int);
    int hostError;
    int errorNumber;
  };
  // EAGAIN gives 70 when opening and when reading. A full disk or quota is mapped for creating,
  // where it gives 67 like a full file table.
  const std::array<Mapping, 17> kMappings{{
      {platform::OpenFailureNumber, EACCES, 75},
      {platform::OpenFailureNumber, EPERM, 75},
      {platform::OpenFailureNumber, EAGAIN, 70},
      {platform::OpenFailureNumber, EWOULDBLOCK, 70},
      {platform::OpenFailureNumber, ETXTBSY, 70},
      {platform::OpenFailureNumber, ENFILE, 67},
      {platform::OpenFailureNumber, ELOOP, 75},
      {platform::CreateFailureNumber, ENOSPC, 67},
      {platform::CreateFailureNumber, EDQUOT, 67},
      {platform::CreateFailureNumber, ENFILE, 67},
      {platform::CreateFailureNumber, EACCES, 75},
      {platform::CreateFailureNumber, EROFS, 75},
      {platform::CreateFailureNumber, EEXIST, 75},
      {platform::ReadFailureNumber, EIO, 57},
      {platform::ReadFailureNumber, EAGAIN, 70},
      {platform::ReadFailureNumber, EISDIR, 75},
      {platform::ReadFailureNumber, EBADF, 75},
  }};
  for (const Mapping& mapping : kMappings) {
    EXPECT_EQ(static_cast<int>(mapping.step(mapping.hostError)), mapping.errorNumber)
        << "errno " << mapping.hostError;
  }
}

// fs::equivalent compares the folders themselves, so another spelling of the path or a symbolic
// link does not matter.
TEST(DriveBesideExecutable, IsTheBuildTreesDriveFolder) {
  // The test binary sits in bin/ of the build tree, like the program.
  EXPECT_TRUE(fs::equivalent(Drive::BesideExecutable(), KELVORAN_DRIVE_DIR))
      << Drive::BesideExecutable();
}

}  // namespace
}  // namespace kelvoran::testing
