#include "simulation/ngspice_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>

namespace kelvoran {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNetlistName = "design.cir";
constexpr std::string_view kCommandsName = "commands";
constexpr std::string_view kPrintedName = "printed";
constexpr std::string_view kRawName = "waves.raw";

std::optional<fs::path> FindOnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / program;
    if (::access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate)) return candidate;
  }
  return std::nullopt;
}

// A new folder under the system's temporary folder, removed with everything
// in it when this goes.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string name = (fs::temp_directory_path() / "kelvoran-spice-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) {
      throw std::runtime_error("cannot make a folder for the simulation: " +
                               std::string(std::strerror(errno)));
    }
    path_ = name;
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void WriteText(const fs::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The last line ngspice printed that tells of an error, for the message.
std::string ErrorLine(const std::string& printed) {
  std::istringstream lines(printed);
  std::string line;
  std::string found;
  while (std::getline(lines, line)) {
    if (line.find("rror") != std::string::npos) found = line;
  }
  return found;
}

// Runs ngspice in its pipe mode in the folder, reading the commands file and
// printing into the printed file; answers its exit status, or -1 when it was
// ended by a signal.
int RunIn(const fs::path& ngspice, const fs::path& folder) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, std::string(kCommandsName).c_str(),
                                   O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, std::string(kPrintedName).c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::string program = ngspice.string();
  std::string pipeMode = "-p";
  char* arguments[] = {program.data(), pipeMode.data(), nullptr};
  pid_t child = -1;
  const int failed = ::posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(failed));
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("lost the ngspice process");
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

SimulatorMissing::SimulatorMissing()
    : std::runtime_error(
          "simulating the circuit needs ngspice, the circuit simulator, which is not "
          "installed: install the package 'ngspice' (sudo apt install ngspice)") {}

NgspiceOutput RunNgspice(std::string_view netlist, std::span<const std::string_view> vectors) {
  const std::optional<fs::path> ngspice = FindOnPath("ngspice");
  if (!ngspice) throw SimulatorMissing();
  const ScratchFolder folder;
  WriteText(folder.path() / kNetlistName, netlist);
  std::string commands =
      "source " + std::string(kNetlistName) + "\nrun\nwrite " + std::string(kRawName);
  for (std::string_view vector : vectors) commands.append(" ").append(vector);
  commands += "\nquit\n";
  WriteText(folder.path() / kCommandsName, commands);

  const int status = RunIn(*ngspice, folder.path());
  NgspiceOutput output;
  output.printed = ReadBytes(folder.path() / kPrintedName);
  output.rawFile = ReadBytes(folder.path() / kRawName);
  if (status != 0 || output.rawFile.empty()) {
    const std::string error = ErrorLine(output.printed);
    throw std::runtime_error("ngspice could not simulate the circuit" +
                             (error.empty() ? std::string() : ": " + error));
  }
  return output;
}

}  // namespace kelvoran
