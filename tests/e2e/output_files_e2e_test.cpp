// kelvoran design's files under faults the program can catch: a signal while
// it writes, a file size limit, a pipe whose reader goes, a full standard
// output, memory that runs out. Each leaves nothing half written behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/process_run.h"
#include "support/temporary_folder.h"

namespace kelvoran::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A picture larger than the pipe the tests make, so its write waits.
const std::vector<std::string> kDesign = {"design", "n", "12", "1ms", "--scale", "8"};

std::vector<std::string> DesignWriting(const fs::path& picture, const fs::path& netlist) {
  std::vector<std::string> command{KELVORAN_BINARY};
  command.insert(command.end(), kDesign.begin(), kDesign.end());
  command.insert(command.end(), {"--png", picture.string(), "--netlist", netlist.string()});
  return command;
}

// The command run by sh after its own `setup` (a ulimit, a redirection).
std::vector<std::string> InShell(const std::string& setup, std::vector<std::string> command) {
  command.insert(command.begin(), {"/bin/sh", "-c", setup + "; exec \"$@\"", "sh"});
  return command;
}

TEST(OutputFilesUnderFaults, AFileSizeLimitIsAnErrorThatLeavesNoFile) {
  TemporaryFolder folder;
  const fs::path picture = folder.path() / "design.png";
  const ProcessOutput run =
      RunWithoutTerminal(InShell("ulimit -f 20", DesignWriting(picture, folder.path() / "d.cir")));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "kelvoran: cannot write '" + picture.string() + "': File too large\n");
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{});
}

// Standard output that cannot be written after the files are: a status of
// its own, with the reason.
TEST(OutputFilesUnderFaults, AFullStandardOutputHasAStatusOfItsOwn) {
  TemporaryFolder folder;
  const fs::path picture = folder.path() / "design.png";
  const ProcessOutput run = RunWithoutTerminal(
      InShell("exec >/dev/full", DesignWriting(picture, folder.path() / "design.cir")));
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.err, "kelvoran: write error on standard output: No space left on device\n");
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"design.cir", "design.png"}));
}

std::vector<std::string> Design(std::vector<std::string> options) {
  std::vector<std::string> command{KELVORAN_BINARY, "design", "n", "12", "1ms", "5"};
  command.insert(command.end(), options.begin(), options.end());
  return command;
}

// The worked example with the options, run in the folder after the shell's
// `setup` there.
ProcessOutput DesignIn(const TemporaryFolder& folder, const std::string& setup,
                       const std::vector<std::string>& options) {
  return RunWithoutTerminal(
      InShell("cd '" + folder.path().string() + "' && " + setup, Design(options)));
}

// Two outputs that are one file, or an output that is standard output too,
// are refused before anything is written, with exit status 2: the shell's
// `>` left its file empty, and it stays so.
TEST(OutputFilesUnderFaults, OutputsThatAreOneFileAreRefused) {
  struct Case {
    std::string setup;  // in the folder, before the program starts
    std::vector<std::string> options;
    std::string refused;  // the path the message names, and the file it is
  };
  const std::vector<Case> cases{
      {"exec > s.png", {"--png", "s.png"}, "'s.png': the same file as standard output"},
      {"exec > f.csv", {"--bom", "f.csv", "--json"}, "'f.csv': the same file as standard output"},
      {"exec > f", {"--png", "/dev/stdout"}, "'/dev/stdout': the same file as standard output"},
      {"exec > f.csv",
       {"--png", "-", "--bom", "f.csv"},
       "'f.csv': the same file as standard output"},
      {"ln -s a.png link.png",
       {"--png", "a.png", "--bom", "link.png"},
       "'link.png': the same file as 'a.png'"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.setup);
    TemporaryFolder folder;
    const ProcessOutput run = DesignIn(folder, test.setup, test.options);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "kelvoran: cannot write " + test.refused + "\n");
    for (const std::string& name : NamesIn(folder.path())) {
      if (!fs::is_symlink(folder.path() / name)) {
        EXPECT_EQ(fs::file_size(folder.path() / name), 0u) << name;
      }
    }
  }
}

// A file written in place on a full disk whose file system cannot reserve
// space (ext2): refused while it is whole, and no other file is written.
// The space it lacks lies past its end, or in a hole of a sparse file whose
// first block the picture would overwrite.
TEST(OutputFilesUnderFaults, AFullDiskThatCannotReserveLeavesAFileInPlaceWhole) {
  struct Case {
    std::string name;
    std::string head;       // the file's first bytes
    std::uintmax_t length;  // a hole from the first block to here, then a last byte
  };
  const std::vector<Case> cases{
      {"short", "the old picture", 0},
      {"sparse", std::string(4096, 'o'), 200'000},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TemporaryFolder folder;
    const fs::path picture = folder.path() / "b.png";
    std::string old = test.head;
    if (test.length > 0) {
      old.resize(test.length - 1, '\0');
      old += 'e';
      WriteBytes(picture, test.head);
      fs::resize_file(picture, test.length - 1);
      std::ofstream(picture, std::ios::binary | std::ios::app) << 'e';
      const int fd = ::open(picture.c_str(), O_RDONLY);
      const off_t hole = ::lseek(fd, 0, SEEK_HOLE);
      ::close(fd);
      ASSERT_EQ(hole, 4096) << "the test's folder keeps no hole after the first 4 KiB";
    } else {
      WriteBytes(picture, old);
    }
    fs::create_hard_link(picture, folder.path() / "b2.png");
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> command{
        "/usr/bin/env", "LD_PRELOAD=" KELVORAN_FULL_DISK,
        "KELVORAN_FULL_DISK_FILE=" + picture.string(),
        // The sanitizers' runtime would have to come first.
        "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":verify_asan_link_order=0"};
    const std::vector<std::string> design =
        Design({"--png", picture.string(), "--scale", "2", "--netlist",
                (folder.path() / "d.cir").string()});
    command.insert(command.end(), design.begin(), design.end());
    const ProcessOutput run = RunWithoutTerminal(command);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "kelvoran: cannot write '" + picture.string() + "': No space left on device\n");
    std::ifstream in(picture, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) ==
                old);
    EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"b.png", "b2.png"}));
  }
}

// Standard output carrying a file fails as a file does, with the reason and
// exit status 1, and then no other file is written; the design's text gets
// its reason and status 3.
TEST(OutputFilesUnderFaults, StandardOutputFailsAsAFileDoes) {
  struct Case {
    std::string setup;
    std::vector<std::string> options;
    int exitCode;
    std::string error;
  };
  const std::vector<Case> cases{
      {"ulimit -f 4; exec > picture.png",
       {"--png", "-", "--scale", "8", "--netlist", "d.cir"},
       1,
       "kelvoran: cannot write standard output: File too large\n"},
      {"exec > /dev/full",
       {"--png", "-", "--netlist", "d.cir"},
       1,
       "kelvoran: cannot write standard output: No space left on device\n"},
      {"ulimit -f 0; exec > text",
       {},
       3,
       "kelvoran: write error on standard output: File too large\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.setup);
    TemporaryFolder folder;
    const ProcessOutput run = DesignIn(folder, test.setup, test.options);
    EXPECT_EQ(run.exitCode, test.exitCode);
    EXPECT_EQ(run.err, test.error);
    EXPECT_FALSE(fs::exists(folder.path() / "d.cir"));
    const std::vector<std::string> names = NamesIn(folder.path());
    EXPECT_LE(names.size(), 1u);
  }
}

// Under smaller and smaller limits of memory, the program either does its
// work or says that memory ran out: never a message of the library.
TEST(OutputFilesUnderFaults, MemoryRunningOutIsAClearMessageAndAStatus) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than any limit that would leave "
                  "the program short";
#else
  TemporaryFolder folder;
  const fs::path picture = folder.path() / "design.png";
  int outOfMemory = 0;
  for (int megabytes = 64; megabytes >= 8; megabytes -= 2) {
    SCOPED_TRACE(megabytes);
    const ProcessOutput run = RunWithoutTerminal(InShell(
        "ulimit -v " + std::to_string(megabytes * 1024), DesignWriting(picture, "/dev/null")));
    if (run.exitCode == 4) {
      ++outOfMemory;
      EXPECT_EQ(run.err, "kelvoran: out of memory\n");
      EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{});
    }
    EXPECT_EQ(run.err.find("std::"), std::string::npos) << run.err;
    fs::remove(picture);
  }
  EXPECT_GT(outOfMemory, 0) << "no limit left the program short of memory";
#endif
}

// The program started with standard input and output on /dev/null and
// standard error into the file.
pid_t Start(const std::vector<std::string>& command, const fs::path& errors) {
  std::vector<char*> argv = ExecArguments(command);
  const pid_t child = fork();
  if (child == 0) {
    const int nothing = open("/dev/null", O_RDWR);
    for (int stream : {0, 1}) dup2(nothing, stream);
    dup2(open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

// Waits until the process sleeps in write(2), as /proc tells.
bool WaitsInAWrite(pid_t pid) {
  for (int attempt = 0; attempt < 500; ++attempt) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    file >> number;
    if (number == 1) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// The picture goes into a pipe whose reader takes nothing (its room made
// small, so the write waits) while the netlist stands staged beside its
// place; then the reader goes away, or a signal comes.
class PictureIntoAPipe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkfifo(pipe_.c_str(), 0600), 0);
    pid_ = Start(DesignWriting(pipe_, netlist_), errors_.path() / "errors");
    reader_ = open(pipe_.c_str(), O_RDONLY);
    ASSERT_GE(reader_, 0);
    fcntl(reader_, F_SETPIPE_SZ, 4096);
    ASSERT_TRUE(WaitsInAWrite(pid_));
  }
  void TearDown() override {
    if (reader_ >= 0) close(reader_);
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

  std::string Errors() const {
    std::ifstream in(errors_.path() / "errors");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  TemporaryFolder folder_;
  TemporaryFolder errors_;
  const fs::path pipe_ = folder_.path() / "picture";
  const fs::path netlist_ = folder_.path() / "design.cir";
  pid_t pid_ = -1;
  int reader_ = -1;
};

TEST_F(PictureIntoAPipe, ASignalEndsTheProgramAsItWouldAndLeavesNoFile) {
  kill(pid_, SIGTERM);
  const int status = Wait();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::string>{"picture"});
}

TEST_F(PictureIntoAPipe, AReaderThatGoesIsAnErrorThatLeavesNoFile) {
  close(std::exchange(reader_, -1));
  const int status = Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(Errors(), "kelvoran: cannot write '" + pipe_.string() + "': Broken pipe\n");
  EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::string>{"picture"});
}

}  // namespace
}  // namespace kelvoran::testing
