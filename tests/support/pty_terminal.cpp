#include "support/pty_terminal.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "support/process_run.h"

namespace kelvoran::testing {

namespace {

using Clock = std::chrono::steady_clock;

// After the program has ended, output it wrote may still be on its way
// through the pty: reading goes on until it has been quiet this long.
constexpr std::chrono::milliseconds kQuietAfterExit{20};

// Keeps the descriptor out of the executed program. Copies made by dup2 do not inherit the flag,
// so the standard streams stay open.
void SetCloseOnExec(int fd) {
  fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

ExitStatus StatusOf(int raw) {
  if (WIFEXITED(raw)) return {true, WEXITSTATUS(raw), 0};
  return {false, 0, WIFSIGNALED(raw) ? WTERMSIG(raw) : 0};
}

// Environment for the child: the given variables, a UTF-8 locale unless they
// name one, and the sanitizer settings of the test run so a sanitized
// program reports the same way.
std::vector<std::string> ChildEnvironment(
    const std::vector<std::pair<std::string, std::string>>& given) {
  std::vector<std::string> environment;
  // Room for the locale and the three sanitizer settings on top of the given variables.
  environment.reserve(given.size() + 4);
  bool localeGiven = false;
  for (const auto& [name, value] : given) {
    environment.push_back(name + "=" + value);
    localeGiven |= name == "LC_ALL" || name == "LC_CTYPE" || name == "LANG";
  }
  // The terminal is libvterm, which reads UTF-8.
  if (!localeGiven) environment.emplace_back("LC_ALL=C.UTF-8");
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name))
      environment.push_back(std::string(name) + "=" + value);
  }
  return environment;
}

// Ends the child before it runs the program, saying why on standard error.
[[noreturn]] void FailChild(std::string_view why) {
  if (write(STDERR_FILENO, why.data(), why.size()) < 0) _exit(126);
  _exit(126);
}

// The folder and the user the child runs in, as the options ask.
void EnterPlace(const PtyTerminal::Options& options) {
  // The folder is entered before the user changes, so it is reached with the rights the test
  // itself has.
  if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) {
    FailChild("cannot enter the working directory\n");
  }
  if (options.user) {
    const auto [uid, gid] = *options.user;
    // The groups go first and the user last: after setuid gives up root, the process could no
    // longer change its groups.
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) {
      FailChild("cannot become the user asked for\n");
    }
  }
}

[[noreturn]] void ExecChild(const std::string& binary, const std::vector<std::string>& environment,
                            const std::vector<std::string>& launcher = {}) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  std::vector<std::string> command = launcher;
  command.push_back(binary);
  std::vector<char*> argv = ExecArguments(command);
  std::vector<char*> envp = ExecArguments(environment);
  execve(argv.front(), argv.data(), envp.data());
  _exit(127);
}

// The parent a shell would be: starts the program as the terminal's
// foreground job, tells its pid through `pidPipe`, and ends as the program
// ends, so waiting for it tells how the program ended.
[[noreturn]] void RunAsJob(const PtyTerminal::Options& options, const std::string& binary,
                           const std::vector<std::string>& environment, int pidPipe) {
  const pid_t job = fork();
  if (job < 0) FailChild("fork failed\n");
  if (job == 0) {
    setpgid(0, 0);
    // Started before it is the foreground, the program would be stopped at once.
    while (tcgetpgrp(STDIN_FILENO) != getpgrp()) usleep(1000);
    EnterPlace(options);
    ExecChild(binary, environment);
  }
  // Both sides call setpgid, so the group exists whichever of the two processes runs first;
  // tcsetpgrp below depends on it.
  setpgid(job, job);
  if (tcsetpgrp(STDIN_FILENO, job) != 0) FailChild("cannot give the job the terminal\n");
  if (write(pidPipe, &job, sizeof job) != static_cast<ssize_t>(sizeof job)) _exit(126);
  close(pidPipe);
  int raw = 0;
  // A signal may interrupt the wait, which is then simply taken up again.
  while (waitpid(job, &raw, 0) < 0) {
    if (errno != EINTR) _exit(126);
  }
  if (WIFEXITED(raw)) _exit(WEXITSTATUS(raw));
  const int signal = WTERMSIG(raw);
  // Raising the signal again must not leave a core file for this helper process.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  ::signal(signal, SIG_DFL);
  // The signal is given its default action and unblocked before it is raised, so this process dies
  // of the same signal as the job and StatusOf sees it in the outer parent. The _exit below is
  // reached only if the signal did not end the process.
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(126);
}

}  // namespace

std::string Describe(const ExitStatus& status) {
  if (status.exited) return "exit code " + std::to_string(status.code);
  return "signal " + std::to_string(status.signal) + " (" + strsignal(status.signal) + ")";
}

PtyTerminal::PtyTerminal(const std::string& binary, Options options)
    : screen_(options.rows, options.columns, options.alternateScreen) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  size.ws_xpixel = static_cast<unsigned short>(options.pixelWidth);
  size.ws_ypixel = static_cast<unsigned short>(options.pixelHeight);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  SetCloseOnExec(master_);
  SetCloseOnExec(slave_);
  // Pump reads until nothing is left; on a blocking descriptor its last read would hang.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Taken before the fork, so these are the attributes the program finds and should be compared
  // with later.
  tcgetattr(slave_, &before_);
  int errorEnds[2];
  if (pipe2(errorEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  errorPipe_ = errorEnds[0];
  fcntl(errorPipe_, F_SETFL, fcntl(errorPipe_, F_GETFL) | O_NONBLOCK);

  // The terminal's answers to queries go back to the program as input.
  queryAnswer_ = std::move(options.queryAnswer);
  lateAnswer_ = std::move(options.lateAnswer);
  lateAnswerDelay_ = options.lateAnswerDelay;
  // A scripted answer takes the place of the emulator's own, so its callback is then not
  // connected. The callback holds `this`, which is one reason the object cannot be copied.
  if (!queryAnswer_) screen_.OnAnswer([this](std::string_view answer) { Send(answer); });

  const std::vector<std::string> environment = ChildEnvironment(options.environment);
  int jobEnds[2] = {-1, -1};
  if (options.asJob && pipe2(jobEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // A new session has no controlling terminal, and only its leader can take one; the ioctl then
    // makes the pty that terminal.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    dup2(errorEnds[1], STDERR_FILENO);
    if (options.asJob) RunAsJob(options, binary, environment, jobEnds[1]);
    EnterPlace(options);
    ExecChild(binary, environment, options.launcher);
  }
  // While the parent held a write end of its own, the error pipe would never reach end of file.
  close(errorEnds[1]);
  programPid_ = pid_;
  if (options.asJob) {
    // Closed before the read, so that a child that ends without reporting a pid gives end of file
    // and not an endless wait.
    close(jobEnds[1]);
    pid_t job = -1;
    const bool told = read(jobEnds[0], &job, sizeof job) == static_cast<ssize_t>(sizeof job);
    close(jobEnds[0]);
    if (!told) throw std::runtime_error("the job did not start");
    programPid_ = job;
  }
}

PtyTerminal::~PtyTerminal() {
  // A reaped pid may already belong to another process, so signals are sent only while no status
  // is known. SIGKILL to a job's parent does not reach the job, so each gets its own.
  if (!status_) {
    if (programPid_ != pid_) kill(programPid_, SIGKILL);
    kill(pid_, SIGKILL);
    int raw = 0;
    waitpid(pid_, &raw, 0);
  }
  close(master_);
  close(slave_);
  if (errorPipe_ >= 0) close(errorPipe_);
}

void PtyTerminal::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    // The pty's input is full. Reading output meanwhile lets a program that is itself blocked on
    // writing go on and take its input.
    if (written < 0 && errno == EAGAIN) {
      Pump(std::chrono::milliseconds(1));
      continue;
    }
    // On other errors the remaining bytes are dropped without a report.
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void PtyTerminal::Signal(int signal) {
  kill(programPid_, signal);
}

void PtyTerminal::Resize(int rows, int columns) {
  // The screen changes size before the kernel is told, so output drawn in response to SIGWINCH
  // meets a screen of the new size.
  screen_.Resize(rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtyTerminal::Pump(std::chrono::milliseconds timeout) {
  pollfd watched[2] = {{master_, POLLIN, 0}, {errorPipe_, POLLIN, 0}};
  // Both are read even when poll sees nothing: output on its way through the
  // pty is only handed over by a read.
  poll(watched, errorPipe_ >= 0 ? 2 : 1, static_cast<int>(timeout.count()));
  {
    char buffer[65536];
    // Ends when the pty has nothing more to give, which a non-blocking read reports as an error.
    for (;;) {
      const ssize_t count = read(master_, buffer, sizeof buffer);
      if (count <= 0) break;
      output_.append(buffer, static_cast<std::size_t>(count));
      screen_.Feed(std::string_view(buffer, static_cast<std::size_t>(count)));
    }
    // A scripted terminal answers once, when the device attributes are asked.
    if (queryAnswer_ && output_.find("\x1b[c") != std::string::npos) {
      // The answer is taken out before it is sent, because Send may call Pump again and the query
      // is still in output_. Searching all the output also finds a query that was split between
      // two reads.
      const std::string answer = *std::exchange(queryAnswer_, std::nullopt);
      Send(answer);
      if (!lateAnswer_.empty()) lateAnswerDue_ = Clock::now() + lateAnswerDelay_;
    }
    // Checked only when Pump runs, so the delay is the least time that passes, not an exact one.
    if (lateAnswerDue_ && Clock::now() >= *lateAnswerDue_) {
      lateAnswerDue_.reset();
      Send(std::exchange(lateAnswer_, {}));
    }
    while (errorPipe_ >= 0) {
      const ssize_t count = read(errorPipe_, buffer, sizeof buffer);
      if (count == 0) {
        // The program and everything it started have closed standard error.
        close(errorPipe_);
        errorPipe_ = -1;
      }
      // A negative count means there is nothing to read now; the pipe stays open for the next
      // call.
      if (count <= 0) break;
      errors_.append(buffer, static_cast<std::size_t>(count));
    }
  }
  Reap();
}

void PtyTerminal::Reap() {
  if (status_) return;
  int raw = 0;
  if (waitpid(pid_, &raw, WNOHANG) != pid_) return;
  // Set before Drain, because Drain calls Pump and Pump calls Reap, which then returns at once
  // instead of waiting for the same child again.
  status_ = StatusOf(raw);
  Drain();
}

// Reads what the program wrote before it ended.
void PtyTerminal::Drain() {
  // The sizes of both streams together tell whether a round brought anything; the first round
  // without growth ends the loop.
  std::size_t seen = output_.size() + errors_.size();
  for (;;) {
    Pump(kQuietAfterExit);
    if (output_.size() + errors_.size() == seen) break;
    seen = output_.size() + errors_.size();
  }
}

bool PtyTerminal::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Tested before the clock, so a condition that already holds succeeds even with a zero
    // timeout, and what the last Pump read still counts.
    if (done()) return true;
    const auto now = Clock::now();
    if (now >= deadline) return false;
    // Slices of at most 10 ms let an exit or a due late answer be noticed although poll does not
    // wake for them.
    Pump(std::min(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now),
                  std::chrono::milliseconds(10)));
  }
}

bool PtyTerminal::WaitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return ScreenContains(text); }, timeout);
}

std::optional<ExitStatus> PtyTerminal::WaitForExit(std::chrono::milliseconds timeout) {
  WaitUntil([&] { return status_.has_value(); }, timeout);
  return status_;
}

void PtyTerminal::SuspendOutput() {
  // Applied to the slave, the side the program writes to.
  tcflow(slave_, TCOOFF);
}

std::optional<ExitStatus> PtyTerminal::WaitForExitUnread(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!status_ && Clock::now() < deadline) {
    int raw = 0;
    // Waits directly because Pump would read the output and so unblock the program.
    if (waitpid(pid_, &raw, WNOHANG) == pid_) {
      status_ = StatusOf(raw);
      Drain();
    } else {
      usleep(5000);
    }
  }
  return status_;
}

std::map<int, bool> PtyTerminal::PrivateModes() const {
  std::map<int, bool> modes;
  std::size_t at = 0;
  while ((at = output_.find("\x1b[?", at)) != std::string::npos) {
    at += 3;
    // An empty parameter counts as 0. For "\x1b[?1049;25h" the list becomes 1049 and 25, and both
    // are set to true; a later "\x1b[?25l" turns only 25 to false.
    std::vector<int> numbers{0};
    while (at < output_.size() &&
           (std::isdigit(static_cast<unsigned char>(output_[at])) || output_[at] == ';')) {
      if (output_[at] == ';') {
        numbers.push_back(0);
      } else {
        numbers.back() = numbers.back() * 10 + (output_[at] - '0');
      }
      ++at;
    }
    if (at < output_.size() && (output_[at] == 'h' || output_[at] == 'l')) {
      for (int number : numbers) modes[number] = output_[at] == 'h';
    }
  }
  return modes;
}

termios PtyTerminal::AttributesNow() const {
  termios now{};
  // Asked through the slave kept open by this object, which works after the program has closed its
  // own.
  tcgetattr(slave_, &now);
  return now;
}

bool SameAttributes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

PlainRun RunWithoutTerminal(const std::string& binary) {
  int input[2], output[2], errors[2];
  if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0 ||
      pipe2(errors, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const std::vector<std::string> environment =
      ChildEnvironment({{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}});
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Leaves the test's session, so the program has no controlling terminal to open either.
    setsid();
    dup2(input[0], STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    ExecChild(binary, environment);
  }
  // The child's ends are closed here so that end of file arrives once the program's side is
  // closed. input[1] stays open, so standard input is silent rather than ended while output is
  // read.
  close(input[0]);
  close(output[1]);
  close(errors[1]);
  PlainRun run;
  pollfd watched[2] = {{output[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
  int open = 2;
  // Stops when both streams have ended or neither has stirred for 5000 ms.
  while (open > 0 && poll(watched, 2, 5000) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (watched[i].fd < 0 || watched[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t count = read(watched[i].fd, buffer, sizeof buffer);
      if (count <= 0) {
        close(watched[i].fd);
        // poll skips negative descriptors, so the other stream can be watched on its own.
        watched[i].fd = -1;
        --open;
        continue;
      }
      (i == 0 ? run.output : run.errors).append(buffer, static_cast<std::size_t>(count));
    }
  }
  // A program still reading standard input now gets end of file, before its exit is waited for.
  close(input[1]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  run.status = StatusOf(raw);
  return run;
}

}  // namespace kelvoran::testing
