#include "simulation/ngspice_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/file_descriptor.h"
#include "platform/signal_cleanup.h"

namespace kelvoran {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using platform::FileDescriptor;

constexpr std::string_view kNetlistName = "design.cir";
constexpr std::string_view kCommandsName = "commands";
constexpr std::string_view kRawName = "waves.raw";

// The time limit: the real runs take a few hundredths of a second, up to
// half a second for the longest spans (a 100 000 s pulse simulates 210 000 s),
// so this leaves a slow or busy machine ample room.
constexpr auto kShortestTimeLimit = 3s;
constexpr double kLimitSecondsPerSimulatedSecond = 1e-4;
// ngspice prints a few kilobytes and writes a raw file of a few megabytes at
// most; far more is no simulation of this circuit.
constexpr std::size_t kMostPrinted = std::size_t{4} << 20;
constexpr std::size_t kMostRawBytes = std::size_t{64} << 20;
constexpr std::string_view kMostPrintedText = "4 MiB";
constexpr std::string_view kMostRawText = "64 MiB";
// The time limit's clock is read this often while ngspice runs.
constexpr auto kClockSlice = 100ms;

std::string ErrorText(int error) {
  return std::strerror(error);
}

// The program as the shell's PATH search finds it: the first folder of PATH
// (an empty entry is the current folder) with an executable file of that
// name, made absolute against the current folder, as the child starts in
// another.
std::optional<fs::path> FindOnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  if (path == nullptr) {
    folders.resize(::confstr(_CS_PATH, nullptr, 0));
    ::confstr(_CS_PATH, folders.data(), folders.size());
    folders.resize(std::strlen(folders.c_str()));
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = folders.find(':', start);
    const std::string folder = folders.substr(start, colon - start);
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / program;
    struct stat status {};
    if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      std::error_code error;
      fs::path absolute = fs::absolute(candidate, error);
      if (!error) return absolute.lexically_normal();
    }
    if (colon == std::string::npos) return std::nullopt;
    start = colon + 1;
  }
}

// Where the scratch folder goes, and how a message names it.
struct TemporaryRoot {
  fs::path folder;
  std::string named;
};

// TMPDIR where it is set and not empty, else /tmp.
TemporaryRoot TemporaryRootFolder() {
  const char* set = std::getenv("TMPDIR");
  if (set == nullptr || *set == '\0') return {"/tmp", "/tmp"};
  return {set, "TMPDIR (" + std::string(set) + ")"};
}

// A new folder for the netlist and the raw file, removed with them when
// this goes, or by a signal that ends the process.
class ScratchFolder {
 public:
  explicit ScratchFolder(platform::SignalCleanup& cleanup) : cleanup_(cleanup) {
    root_ = TemporaryRootFolder();
    std::string name = (root_.folder / "kelvoran-spice-XXXXXX").string();
    cleanup_.Block();
    const bool made = ::mkdtemp(name.data()) != nullptr;
    const int error = errno;
    if (made) {
      path_ = name;
      cleanup_.AddFolder(path_);
      for (std::string_view file : {kNetlistName, kCommandsName, kRawName}) {
        cleanup_.Add(path_ / file);
      }
    }
    cleanup_.Unblock();
    if (!made) {
      throw std::runtime_error("cannot make a folder for the simulation in " + root_.named + ": " +
                               ErrorText(error));
    }
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    for (std::string_view file : {kNetlistName, kCommandsName, kRawName}) {
      cleanup_.Remove(path_ / file);
    }
    cleanup_.Remove(path_);
  }
  const fs::path& path() const { return path_; }
  const std::string& named() const { return root_.named; }

 private:
  platform::SignalCleanup& cleanup_;
  TemporaryRoot root_;
  fs::path path_;
};

void WriteText(const ScratchFolder& folder, std::string_view name, std::string_view text) {
  const fs::path file = folder.path() / name;
  FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  bool written = fd.get() >= 0 && platform::WriteAll(fd.get(), text);
  int error = errno;
  if (!fd.Close() && written) {
    written = false;
    error = errno;
  }
  if (!written) {
    throw std::runtime_error("cannot write " + std::string(name) + " for ngspice in " +
                             folder.named() + ": " + ErrorText(error));
  }
}

// Why ngspice's raw file stopped where it did, where the file system or a
// limit tells: the file size limit ngspice inherited, or a full disk.
std::string WhyCutShort(const ScratchFolder& folder, std::uintmax_t size) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      size >= limit.rlim_cur) {
    return ": " + ErrorText(EFBIG) + " (the file size limit)";
  }
  struct statvfs space {};
  // Less free than a few blocks: the disk filled up.
  if (::statvfs(folder.path().c_str(), &space) == 0 &&
      static_cast<std::uintmax_t>(space.f_bavail) * space.f_frsize < 16 * space.f_bsize) {
    return ": " + ErrorText(ENOSPC) + " in " + folder.named();
  }
  return {};
}

// The raw file's vectors, refused where it is larger than any simulation
// writes; where it is cut short, the file system may say why.
RawVectors ReadWaves(const ScratchFolder& folder) {
  const fs::path file = folder.path() / kRawName;
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || status.st_size == 0) {
    throw std::runtime_error("ngspice wrote no waveforms" + WhyCutShort(folder, 0));
  }
  if (static_cast<std::uintmax_t>(status.st_size) > kMostRawBytes) {
    throw std::runtime_error("ngspice's waveforms are larger than " + std::string(kMostRawText));
  }
  std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t count = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      throw std::runtime_error("cannot read ngspice's waveforms: " + ErrorText(errno));
    }
    if (count == 0) break;
    got += static_cast<std::size_t>(count);
  }
  bytes.resize(got);
  try {
    return ReadRawFile(bytes);
  } catch (const RawFileCutShort& cut) {
    throw std::runtime_error(cut.what() + WhyCutShort(folder, got));
  }
}

std::string Trimmed(std::string_view line) {
  std::string text;
  for (char c : line) {
    if (c == '\r' || c == '\t') c = ' ';
    if (c == ' ' && (text.empty() || text.back() == ' ')) continue;
    text += c;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// ngspice's own reason for a failed run, from what it printed: the analysis
// it gave up ("Timestep too small"), else the last line that tells of an
// error. ngspice's note that it has no graphics is none: it prints it in
// every run without a display.
std::string NgspiceReason(std::string_view printed) {
  std::string lastError;
  std::size_t start = 0;
  while (start < printed.size()) {
    const std::size_t end = std::min(printed.find('\n', start), printed.size());
    const std::string_view line = printed.substr(start, end - start);
    start = end + 1;
    if (line.find("Timestep too small") != std::string_view::npos) return Trimmed(line);
    if (line.find("rror") != std::string_view::npos &&
        line.find("no graphics interface") == std::string_view::npos) {
      lastError = Trimmed(line);
    }
  }
  return lastError;
}

// Whether ngspice said it gave up the analysis, though it went on to the end.
bool RunAborted(std::string_view printed) {
  return printed.find("simulation(s) aborted") != std::string_view::npos ||
         printed.find("Simulation interrupted due to error") != std::string_view::npos;
}

[[noreturn]] void Failed(std::string_view printed, std::string reason) {
  const std::string said = NgspiceReason(printed);
  if (!said.empty()) reason = said;
  throw std::runtime_error("ngspice could not simulate the circuit" +
                           (reason.empty() ? std::string() : ": " + reason));
}

// ngspice started in the folder in its pipe mode, reading the commands file
// and printing into the pipe, in a process group of its own, ended with this
// process (even by SIGKILL) and by the cleanup's signals.
class NgspiceChild {
 public:
  NgspiceChild(const fs::path& ngspice, const ScratchFolder& folder,
               platform::SignalCleanup& cleanup)
      : cleanup_(cleanup) {
    std::array<int, 2> output{};
    std::array<int, 2> failure{};
    if (::pipe2(output.data(), O_CLOEXEC) != 0) {
      throw std::runtime_error("cannot start ngspice: " + ErrorText(errno));
    }
    printed_ = FileDescriptor(output[0]);
    FileDescriptor writeEnd(output[1]);
    if (::pipe2(failure.data(), O_CLOEXEC) != 0) {
      throw std::runtime_error("cannot start ngspice: " + ErrorText(errno));
    }
    FileDescriptor failureRead(failure[0]);
    FileDescriptor failureWrite(failure[1]);
    const std::string program = ngspice.string();
    const std::string folderPath = folder.path().string();
    const std::string commands = std::string(kCommandsName);
    std::array<char*, 3> arguments{const_cast<char*>(program.c_str()), const_cast<char*>("-p"),
                                   nullptr};
    const pid_t parent = ::getpid();
    cleanup_.Block();
    const pid_t child = ::fork();
    if (child == 0) {
      // Only async-signal-safe calls from here to the exec.
      ::setpgid(0, 0);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);
      cleanup_.RestoreInChild();
      int error = 0;
      const int input = ::chdir(folderPath.c_str()) == 0 ? ::open(commands.c_str(), O_RDONLY) : -1;
      if (input < 0 || ::dup2(input, STDIN_FILENO) < 0 ||
          ::dup2(writeEnd.get(), STDOUT_FILENO) < 0 || ::dup2(writeEnd.get(), STDERR_FILENO) < 0) {
        error = errno;
      } else {
        ::execv(program.c_str(), arguments.data());
        error = errno;
      }
      [[maybe_unused]] const ssize_t told = ::write(failureWrite.get(), &error, sizeof error);
      ::_exit(127);
    }
    const int forkError = errno;
    if (child > 0) {
      // Set here too, so the group exists before anything signals it.
      ::setpgid(child, child);
      pid_ = child;
      cleanup_.SetChild(child);
    }
    cleanup_.Unblock();
    if (child < 0) throw std::runtime_error("cannot start ngspice: " + ErrorText(forkError));
    writeEnd.Close();
    failureWrite.Close();
    int error = 0;
    ssize_t told = 0;
    do {
      told = ::read(failureRead.get(), &error, sizeof error);
    } while (told < 0 && errno == EINTR);
    if (told == static_cast<ssize_t>(sizeof error)) {
      Reap();
      throw std::runtime_error("cannot start " + program + ": " + ErrorText(error));
    }
  }
  NgspiceChild(const NgspiceChild&) = delete;
  NgspiceChild& operator=(const NgspiceChild&) = delete;
  ~NgspiceChild() {
    if (pid_ > 0) {
      ::kill(-pid_, SIGKILL);
      Reap();
    }
  }

  // Reads what ngspice prints until it ends, or until it has taken the time
  // limit; its wait status, or nothing where the limit came first. Time
  // this process spends stopped (Ctrl-Z, SIGSTOP) does not count: the clock
  // is read in short slices, and a slice counts no longer than it was meant
  // to last.
  std::optional<int> Wait(std::chrono::milliseconds limit, std::string& printed) {
    Clock::duration taken{};
    const auto slice = [&](auto longest) {
      return std::chrono::ceil<std::chrono::milliseconds>(
          std::min<Clock::duration>(limit - taken, longest));
    };
    const auto count = [&](Clock::time_point since, Clock::duration meant) {
      taken += std::min(Clock::now() - since, meant);
    };
    while (printed_.get() >= 0) {
      if (taken >= limit) return std::nullopt;
      const auto wait = slice(kClockSlice);
      const auto since = Clock::now();
      pollfd ready{printed_.get(), POLLIN, 0};
      const int events = ::poll(&ready, 1, static_cast<int>(wait.count()));
      count(since, wait);
      if (events < 0 && errno != EINTR) throw std::runtime_error("lost the ngspice process");
      if (events <= 0) continue;
      std::array<char, 65536> block{};
      const ssize_t got = ::read(printed_.get(), block.data(), block.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        printed_.Close();
        break;
      }
      if (printed.size() + static_cast<std::size_t>(got) > kMostPrinted) {
        throw std::runtime_error("ngspice printed more than " + std::string(kMostPrintedText));
      }
      printed.append(block.data(), static_cast<std::size_t>(got));
    }
    // It has closed its output: it is ending, or has ended.
    for (auto pause = 1ms;; pause = std::min(pause * 2, 50ms)) {
      int status = 0;
      const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
      if (ended == pid_) {
        Forget();
        return status;
      }
      if (ended < 0 && errno != EINTR) throw std::runtime_error("lost the ngspice process");
      if (taken >= limit) return std::nullopt;
      const auto since = Clock::now();
      std::this_thread::sleep_for(slice(pause));
      count(since, pause);
    }
  }

 private:
  void Reap() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    Forget();
  }
  void Forget() {
    // What it left in its group goes with it.
    ::kill(-pid_, SIGKILL);
    cleanup_.SetChild(0);
    pid_ = -1;
  }

  platform::SignalCleanup& cleanup_;
  FileDescriptor printed_;
  pid_t pid_ = -1;
};

std::string SecondsText(std::chrono::milliseconds limit) {
  const auto seconds = std::chrono::duration<double>(limit).count();
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.3g s", seconds);
  return text.data();
}

}  // namespace

SimulatorMissing::SimulatorMissing()
    : std::runtime_error(
          "simulating the circuit needs ngspice, the circuit simulator, which is not "
          "installed: install the package 'ngspice' (sudo apt install ngspice)") {}

void RefuseGivenUpRun(std::string_view printed) {
  if (RunAborted(printed)) Failed(printed, "ngspice gave up the analysis");
}

std::chrono::milliseconds NgspiceTimeLimit(double simulatedSeconds) {
  const auto scaled = std::chrono::duration<double>(
      std::min(simulatedSeconds * kLimitSecondsPerSimulatedSecond, 1e6));
  return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(kShortestTimeLimit),
                  std::chrono::ceil<std::chrono::milliseconds>(scaled));
}

NgspiceOutput RunNgspice(std::string_view netlist, std::span<const std::string_view> vectors,
                         std::chrono::milliseconds timeLimit) {
  const std::optional<fs::path> ngspice = FindOnPath("ngspice");
  if (!ngspice) throw SimulatorMissing();
  // Made first, so that it outlives the folder and the child.
  platform::SignalCleanup cleanup;
  const ScratchFolder folder(cleanup);
  WriteText(folder, kNetlistName, netlist);
  // The raw file's format is asked for: a setting of the user's
  // (SPICE_ASCIIRAWFILE, "set filetype=ascii" in ~/.spiceinit) would
  // otherwise make it text.
  std::string commands = "source " + std::string(kNetlistName) +
                         "\nrun\nset filetype=binary\nwrite " + std::string(kRawName);
  for (std::string_view vector : vectors) commands.append(" ").append(vector);
  commands += "\nquit\n";
  WriteText(folder, kCommandsName, commands);

  NgspiceOutput output;
  std::optional<int> status;
  {
    NgspiceChild child(*ngspice, folder, cleanup);
    status = child.Wait(timeLimit, output.printed);
  }
  if (!status) {
    throw std::runtime_error("ngspice did not finish within " + SecondsText(timeLimit) +
                             ", the time limit for this design, and was ended");
  }
  if (WIFSIGNALED(*status)) {
    const int signal = WTERMSIG(*status);
    Failed({}, "ngspice was ended by signal " + std::to_string(signal) + " (" +
                   ::strsignal(signal) + ")");
  }
  if (WEXITSTATUS(*status) != 0) {
    Failed(output.printed,
           "ngspice ended with exit status " + std::to_string(WEXITSTATUS(*status)));
  }
  RefuseGivenUpRun(output.printed);
  output.vectors = ReadWaves(folder);
  return output;
}

}  // namespace kelvoran
