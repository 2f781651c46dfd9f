// From starting a program on a pty to its title screen's prompt, kelvoran
// beside a trivial program that makes the same device-attributes round trip
// and writes the same prompt line (bench/trivial_title.cpp). Both run on one
// pty that answers the device-attributes query at once, in turns, so the
// machine's load falls on both alike; the figures are medians of 20 runs,
// with the CPU time each spent up to the prompt.
//
//   build/bin/start_up_bench [RUNS] [-- PROGRAM ARGUMENTS...]
//
// With a PROGRAM, that one is timed in place of kelvoran (strace or perf in
// front of it, say).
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
#include <string>
#include <string_view>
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

// One start: the program's output read until its prompt, the device
// attributes answered as soon as they are asked.
Run Start(const Pty& pty, const std::vector<std::string>& command) {
  tcsetattr(pty.slave, TCSANOW, &pty.cooked);
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) Exec(pty, command);
  std::string output;
  bool answered = false;
  Run run;
  const Clock::time_point deadline = start + std::chrono::seconds(5);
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
      break;
    }
  }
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

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 20;
  std::vector<std::string> program{KELVORAN_BINARY};
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--") {
      program.assign(argv + i + 1, argv + argc);
      break;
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
    }
  }
  std::printf("start-up to the title prompt on a pty, median of %d runs\n", runs);
  std::printf("%-10s %10s %10s %12s\n", "", "wall ms", "CPU ms", "page faults");
  std::printf("%-10s %10.2f %10.2f %12.0f\n", "kelvoran", Median(wall[0]), Median(cpu[0]),
              Median(faults[0]));
  std::printf("%-10s %10.2f %10.2f %12.0f\n", "trivial", Median(wall[1]), Median(cpu[1]),
              Median(faults[1]));
  std::printf("ratio      %10.2f\n", Median(wall[0]) / Median(wall[1]));
}
