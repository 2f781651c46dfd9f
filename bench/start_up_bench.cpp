// From starting a program on a pty to its title screen's prompt, kelvoran
// beside a trivial program that makes the same device-attributes round trip
// and writes the same prompt line (bench/trivial_title.cpp). Both run on one
// pty that answers the device-attributes query at once, in turns, so the
// machine's load falls on both alike; the figures are medians of 20 runs,
// with the CPU time each spent up to the prompt.
//
//   build/bin/start_up_bench [RUNS] [--instructions] [-- PROGRAM ARGUMENTS...]
//
// With a PROGRAM, that one is timed in place of kelvoran (strace or perf in
// front of it, say). With --instructions each is also started once under
// valgrind's callgrind, which counts the instructions the process runs in
// user space from exec (the loader's included) to its prompt's write: a
// figure that, unlike the clock, does not move with the machine's load.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/process_run.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";
constexpr std::string_view kDeviceAttributesReply = "\x1b[?62;22c";
constexpr std::string_view kTitlePrompt = "Press <ENTER> to continue.";

struct Pty {
  int master = -1;
  int slave = -1;
  termios cooked{};
};

struct Run {
  double wallMs = 0;
  double cpuMs = 0;
  double pageFaults = 0;
  std::string libraries;  // the shared libraries mapped when the prompt showed
};

Pty OpenPty() {
  Pty pty;
  winsize size{};
  size.ws_row = 30;
  size.ws_col = 80;
  if (openpty(&pty.master, &pty.slave, nullptr, nullptr, &size) != 0) {
    std::perror("openpty");
    std::exit(1);
  }
  tcgetattr(pty.slave, &pty.cooked);
  return pty;
}

[[noreturn]] void Exec(const Pty& pty, const std::vector<std::string>& command) {
  setsid();
  ioctl(pty.slave, TIOCSCTTY, 0);
  for (int fd = 0; fd < 3; ++fd) dup2(pty.slave, fd);
  close(pty.master);
  close(pty.slave);
  setenv("TERM", "xterm-256color", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  std::vector<char*> argv = kelvoran::testing::ExecArguments(command);
  execv(argv[0], argv.data());
  _exit(127);
}

// The names of the shared libraries the process has mapped, in the order
// of their addresses.
std::string SharedLibraries(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::vector<std::string> names;
  for (std::string line; std::getline(maps, line);) {
    const std::size_t slash = line.rfind('/');
    if (slash == std::string::npos || line.find(".so", slash) == std::string::npos) continue;
    const std::string name = line.substr(slash + 1);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : " ") + name;
  return list;
}

// One start: the program's output read until its prompt, the device
// attributes answered as soon as they are asked.
// With a linger, the program is left running that long after its prompt
// before it is killed (so callgrind can write out what it counted).
Run Start(const Pty& pty, const std::vector<std::string>& command,
          std::chrono::milliseconds linger = {}) {
  tcsetattr(pty.slave, TCSANOW, &pty.cooked);
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) Exec(pty, command);
  std::string output;
  bool answered = false;
  Run run;
  const Clock::time_point deadline = start + std::chrono::seconds(linger.count() > 0 ? 60 : 5);
  while (Clock::now() < deadline) {
    pollfd wait{pty.master, POLLIN, 0};
    if (poll(&wait, 1, 100) <= 0) continue;
    char buffer[65536];
    const ssize_t got = read(pty.master, buffer, sizeof buffer);
    if (got <= 0) break;
    output.append(buffer, static_cast<std::size_t>(got));
    if (!answered && output.find(kDeviceAttributesQuery) != std::string::npos) {
      answered =
          write(pty.master, kDeviceAttributesReply.data(), kDeviceAttributesReply.size()) > 0;
    }
    if (output.find(kTitlePrompt) != std::string::npos) {
      run.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      run.libraries = SharedLibraries(pid);
      break;
    }
  }
  std::this_thread::sleep_for(linger);
  kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto ms = [](timeval t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  run.pageFaults = static_cast<double>(usage.ru_minflt + usage.ru_majflt);
  // What the killed program left unread.
  for (pollfd wait{pty.master, POLLIN, 0}; poll(&wait, 1, 0) > 0;) {
    char buffer[65536];
    if (read(pty.master, buffer, sizeof buffer) <= 0) break;
  }
  return run;
}

// The instructions callgrind counts from exec to the prompt's write: it
// writes what it counted after every write the program makes, each part in
// a file of its own; the program waits for a key after the prompt. 0 where
// valgrind is missing.
long long Instructions(const Pty& pty, const std::vector<std::string>& program) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kelvoran-start-up-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::vector<std::string> command{"/usr/bin/valgrind", "--tool=callgrind", "--dump-after=write",
                                   "--callgrind-out-file=" + (folder / "part").string()};
  command.insert(command.end(), program.begin(), program.end());
  long long total = 0;
  if (std::filesystem::exists(command[0]) &&
      Start(pty, command, std::chrono::milliseconds(1000)).wallMs > 0) {
    for (const auto& part : std::filesystem::directory_iterator(folder)) {
      std::ifstream in(part.path());
      for (std::string line; std::getline(in, line);) {
        if (line.starts_with("summary: ")) total += std::atoll(line.c_str() + 9);
      }
    }
  }
  std::filesystem::remove_all(folder);
  return total;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 20;
  bool instructions = false;
  std::vector<std::string> program{KELVORAN_BINARY};
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--") {
      program.assign(argv + i + 1, argv + argc);
      break;
    }
    if (std::string_view(argv[i]) == "--instructions") {
      instructions = true;
      continue;
    }
    runs = std::max(1, std::atoi(argv[i]));
  }
  if (program.empty()) return 2;
  const std::vector<std::string> trivial{KELVORAN_TRIVIAL_TITLE};
  const Pty pty = OpenPty();
  // One start of each first, so both find their files in the page cache.
  Start(pty, program);
  Start(pty, trivial);
  std::vector<double> wall[2], cpu[2], faults[2];
  std::string libraries[2];
  for (int i = 0; i < runs; ++i) {
    for (int which = 0; which < 2; ++which) {
      const Run run = Start(pty, which == 0 ? program : trivial);
      if (run.wallMs == 0) {
        std::fprintf(stderr, "%s showed no title prompt\n",
                     (which == 0 ? program : trivial)[0].c_str());
        return 1;
      }
      wall[which].push_back(run.wallMs);
      cpu[which].push_back(run.cpuMs);
      faults[which].push_back(run.pageFaults);
      libraries[which] = run.libraries;
    }
  }
  std::printf("start-up to the title prompt on a pty, median of %d runs\n", runs);
  std::printf("%-10s %10s %10s %12s\n", "", "wall ms", "CPU ms", "page faults");
  std::printf("%-10s %10.2f %10.2f %12.0f\n", "kelvoran", Median(wall[0]), Median(cpu[0]),
              Median(faults[0]));
  std::printf("%-10s %10.2f %10.2f %12.0f\n", "trivial", Median(wall[1]), Median(cpu[1]),
              Median(faults[1]));
  std::printf("ratio      %10.2f\n", Median(wall[0]) / Median(wall[1]));
  std::printf("libraries at the prompt: %s (kelvoran), %s (trivial)\n", libraries[0].c_str(),
              libraries[1].c_str());
  if (!instructions) return 0;
  const long long counted[2] = {Instructions(pty, program), Instructions(pty, trivial)};
  if (counted[0] == 0 || counted[1] == 0) {
    std::fprintf(stderr, "no instructions counted (is valgrind installed?)\n");
    return 1;
  }
  std::printf("instructions to the prompt (callgrind): %lld kelvoran, %lld trivial, ratio %.2f\n",
              counted[0], counted[1],
              static_cast<double>(counted[0]) / static_cast<double>(counted[1]));
}
