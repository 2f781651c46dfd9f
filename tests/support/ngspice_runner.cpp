/*
 * Runs ngspice on netlists as child processes and collects what it measured. FindNgspice looks for
 * the program, and RunNgspice starts the runs in batches through Start, waits with WaitFor, and
 * reads each log with ReadMeasures. The log file is the only channel for results: both output
 * streams of the child go into it.
 */
#include "support/ngspice_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kelvoran::testing {

namespace fs = std::filesystem;

namespace {

pid_t Start(const fs::path& ngspice, const SpiceRun& run) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With an empty standard input, ngspice cannot sit waiting for typed commands.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, run.output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order they were added, so standard error must be joined after standard
  // output has been pointed at the log.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::string program = ngspice.string();
  std::string batch = "-b";
  std::string netlist = run.netlist.string();
  char* arguments[] = {program.data(), batch.data(), netlist.data(), nullptr};
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number directly instead of setting errno.
  if (failed != 0) throw std::runtime_error("cannot start " + program);
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  // A signal can interrupt the wait, which is then repeated. A child that was ended by a signal,
  // or that cannot be waited for, reports -1.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ngspice prints each measurement as "name   =  1.096612e-03 targ= ...".
std::map<std::string, double> ReadMeasures(const fs::path& output) {
  std::map<std::string, double> measures;
  std::ifstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name;
    std::string equals;
    double value = 0;
    // Needs a name, a separate "=" and a number, so other output lines are skipped. "pulse_width =
    // 1.096612e-03 targ= ..." stores 0.001096612; a name printed twice keeps its later value.
    if (words >> name >> equals >> value && equals == "=") measures[name] = value;
  }
  return measures;
}

}  // namespace

std::optional<fs::path> FindNgspice() {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty PATH entry means the current folder.
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / "ngspice";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

std::optional<double> SpiceRun::Measure(const std::string& name) const {
  const auto found = measures.find(name);
  if (found == measures.end()) return std::nullopt;
  return found->second;
}

std::vector<SpiceRun> RunNgspice(const fs::path& ngspice, const std::vector<fs::path>& netlists,
                                 int parallel) {
  std::vector<SpiceRun> runs;
  for (const fs::path& netlist : netlists) {
    SpiceRun run;
    run.netlist = netlist;
    // Netlists that differ only in their extension would share one log, so their stems must
    // differ.
    run.output = fs::path(netlist).replace_extension(".log");
    runs.push_back(std::move(run));
  }
  // parallel must be at least 1, or first would not advance. Five netlists with parallel 2 run as
  // 0 and 1, then 2 and 3, then 4; a batch starts only when the one before it has ended.
  for (std::size_t first = 0; first < runs.size(); first += static_cast<std::size_t>(parallel)) {
    const std::size_t end = std::min(runs.size(), first + static_cast<std::size_t>(parallel));
    std::vector<pid_t> started;
    for (std::size_t index = first; index < end; ++index)
      started.push_back(Start(ngspice, runs[index]));
    for (std::size_t index = first; index < end; ++index) {
      runs[index].exitStatus = WaitFor(started[index - first]);
      // Read only after the wait, when the child has finished writing its log.
      runs[index].measures = ReadMeasures(runs[index].output);
    }
  }
  return runs;
}

}  // namespace kelvoran::testing
