// kelvoran design --simulate with stand-ins for ngspice on PATH: shell
// scripts that hang, die, print ngspice's own failures or write damaged raw
// files. The child belongs to the program: a signal or the time limit ends
// it and leaves no scratch folder, and whatever it sends back is checked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "support/process_run.h"
#include "support/pty_terminal.h"
#include "support/temporary_folder.h"

namespace kelvoran::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::vector<std::string> kSimulated = {"design", "n", "12", "1ms", "5", "--simulate"};

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteScript(const fs::path& path, const std::string& body) {
  WriteBytes(path, "#!/bin/sh\n" + body);
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// A stand-in for ngspice in a folder of its own, with TMPDIR there too, so
// the scratch folder the program makes can be seen to go. Where the script
// writes its process id, the test ends the process should the program not.
class FakeNgspice {
 public:
  explicit FakeNgspice(const std::string& body) { WriteScript(bin() / "ngspice", body); }
  FakeNgspice(const FakeNgspice&) = delete;
  FakeNgspice& operator=(const FakeNgspice&) = delete;
  ~FakeNgspice() {
    if (const pid_t pid = Pid(); pid > 0) ::kill(pid, SIGKILL);
  }

  fs::path bin() const {
    fs::create_directories(folder_.path() / "bin");
    return folder_.path() / "bin";
  }
  fs::path temporary() const {
    fs::create_directories(folder_.path() / "tmp");
    return folder_.path() / "tmp";
  }
  fs::path pidFile() const { return folder_.path() / "pid"; }
  const fs::path& root() const { return folder_.path(); }

  // The program with its arguments, the stand-in first on PATH.
  std::vector<std::string> Command(const std::vector<std::string>& arguments,
                                   const std::string& path = "") const {
    std::vector<std::string> command{
        "/usr/bin/env", "PATH=" + (path.empty() ? bin().string() + ":/usr/bin:/bin" : path),
        "TMPDIR=" + temporary().string(), KELVORAN_BINARY};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
  }

  pid_t Pid() const {
    std::ifstream in(pidFile());
    pid_t pid = 0;
    in >> pid;
    return pid;
  }
  // Waits until the script has written its process id.
  bool Started() const {
    for (int attempt = 0; attempt < 1000 && Pid() <= 0; ++attempt) {
      std::this_thread::sleep_for(5ms);
    }
    return Pid() > 0;
  }
  // Whether the script's process has ended: gone, or a zombie handed to this
  // process (a subreaper) when the program ended before it.
  bool Ended() const {
    const pid_t pid = Pid();
    for (int attempt = 0; attempt < 400; ++attempt) {
      int status = 0;
      if (::kill(pid, 0) != 0 || ::waitpid(pid, &status, WNOHANG) == pid) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

 private:
  TemporaryFolder folder_;
};

// A stand-in that writes its id and then never ends.
std::string Hanging(const FakeNgspice& fake) {
  return "echo $$ > '" + fake.pidFile().string() + "'\nexec sleep 30\n";
}

class NgspiceChild : public ::testing::Test {
 protected:
  // Orphans of the program come to this process, where they can be seen.
  void SetUp() override { ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
  void TearDown() override { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
};

// The program started with every signal at its default, without a core file.
pid_t Start(const std::vector<std::string>& command) {
  std::vector<char*> argv = ExecArguments(command);
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const int nothing = ::open("/dev/null", O_RDWR);
    for (int stream : {0, 1, 2}) ::dup2(nothing, stream);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return child;
}

TEST_F(NgspiceChild, ASignalEndsItAndRemovesTheScratchFolderBeforeTheProgramEnds) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM}) {
    SCOPED_TRACE(::strsignal(signal));
    FakeNgspice fake("");
    WriteScript(fake.bin() / "ngspice", Hanging(fake));
    const pid_t program = Start(fake.Command(kSimulated));
    ASSERT_TRUE(fake.Started());
    ::kill(program, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_TRUE(fake.Ended());
    EXPECT_EQ(NamesIn(fake.temporary()), std::vector<std::string>{});
  }
}

// The program as a shell runs it, the leader of the terminal's foreground
// process group: Ctrl-C reaches it, and it ends its child, which is not in
// that group, before it ends of the same signal.
TEST_F(NgspiceChild, CtrlCInAShellEndsItToo) {
  FakeNgspice fake("");
  WriteScript(fake.bin() / "ngspice", Hanging(fake));
  std::string command = "exec '" + std::string(KELVORAN_BINARY) + "'";
  for (const std::string& argument : kSimulated) command += " " + argument;
  WriteScript(fake.root() / "job", command + "\n");
  PtyTerminal::Options options;
  options.asJob = true;
  options.environment = {{"PATH", fake.bin().string() + ":/usr/bin:/bin"},
                         {"TMPDIR", fake.temporary().string()}};
  PtyTerminal terminal((fake.root() / "job").string(), options);
  ASSERT_TRUE(fake.Started());
  terminal.Send("\x03");
  const std::optional<ExitStatus> status = terminal.WaitForExit(5s);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, (ExitStatus{false, 0, SIGINT})) << Describe(*status);
  EXPECT_TRUE(fake.Ended());
  EXPECT_EQ(NamesIn(fake.temporary()), std::vector<std::string>{});
}

TEST_F(NgspiceChild, OneThatNeverEndsIsEndedAtTheTimeLimit) {
  FakeNgspice fake("");
  WriteScript(fake.bin() / "ngspice", Hanging(fake));
  const auto start = std::chrono::steady_clock::now();
  const ProcessOutput run = RunWithoutTerminal(fake.Command(kSimulated));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "kelvoran: ngspice did not finish within 3 s, the time limit for this design, and was "
            "ended\n");
  EXPECT_EQ(run.out, "");
  EXPECT_GE(took, 3s);
  EXPECT_LT(took, 3s + 2s * kSanitizerSlowdown);
  EXPECT_TRUE(fake.Ended());
  EXPECT_EQ(NamesIn(fake.temporary()), std::vector<std::string>{});
}

// PATH's folders are taken as the shell takes them, from the folder the
// program is started in, though ngspice runs in the scratch folder: a
// relative entry never finds a program planted near that folder.
TEST_F(NgspiceChild, IsFoundOnPathAsTheShellFindsIt) {
  struct Case {
    std::string startIn;  // inside the fake's folder
    std::string path;
  };
  for (const Case& test :
       {Case{"a/b", "../x"}, Case{"a/x", ".:/usr/bin"}, Case{"a/x", ":/usr/bin"}}) {
    SCOPED_TRACE(test.path);
    FakeNgspice fake("echo 'Error: the ngspice of a/x'; exit 1\n");
    fs::create_directories(fake.root() / "a" / "b");
    fs::create_directories(fake.root() / "a" / "x");
    fs::rename(fake.bin() / "ngspice", fake.root() / "a" / "x" / "ngspice");
    // Beside the scratch folder, where the relative entry would lead from it.
    fs::create_directories(fake.temporary() / "x");
    WriteScript(fake.temporary() / "x" / "ngspice", "echo 'Error: a planted ngspice'; exit 1\n");
    std::vector<std::string> command = fake.Command(kSimulated, test.path);
    command.insert(command.begin(), {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"",
                                     (fake.root() / test.startIn).string()});
    const ProcessOutput run = RunWithoutTerminal(command);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "kelvoran: ngspice could not simulate the circuit: Error: the ngspice of a/x\n");
    EXPECT_EQ(NamesIn(fake.temporary()), std::vector<std::string>{"x"});
  }
}

// ngspice itself, told by the user to write its raw files as text (the
// setting's two places): the program asks for binary and gets it.
TEST_F(NgspiceChild, AUsersTextRawFileSettingChangesNothing) {
  const ProcessOutput plain = RunWithoutTerminal(
      {KELVORAN_BINARY, "design", "n", "12", "1ms", "5", "--simulate", "--json"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  TemporaryFolder home;
  WriteBytes(home.path() / ".spiceinit", "set filetype=ascii\n");
  for (const std::string& setting :
       {std::string("SPICE_ASCIIRAWFILE=1"), "HOME=" + home.path().string()}) {
    SCOPED_TRACE(setting);
    const ProcessOutput run =
        RunWithoutTerminal({"/usr/bin/env", setting, KELVORAN_BINARY, "design", "n", "12", "1ms",
                            "5", "--simulate", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, plain.out);
  }
}

// What ngspice prints for the worked example, measurements and all.
constexpr std::string_view kMeasured = R"(Note: No compatibility mode selected!
Circuit: * kelvoran: npn monostable
No. of Data Rows : 1152
  Measurements for Transient Analysis
pulse_width         =  1.104391e-03 targ=  1.204966e-03 trig=  1.005748e-04
q1_ce_peak          =  1.200000e+01 at=  1.000000e-08
q1_cb_peak          =  1.196707e+01 at=  0.000000e+00
q2_ce_peak          =  6.470073e+00 at=  1.006706e-04
q2_cb_peak          =  7.199819e+00 at=  1.006507e-04
q2_be_reverse_peak  =  9.664093e-01 at=  1.006421e-04
q1_ic_peak          =  2.751395e-03 at=  1.006421e-04
q2_ic_peak          =  1.048841e-03 at=  1.205543e-03
q1_be_reverse_peak  =  -2.703120e-02 at=  1.206358e-03
r1_rest_power       =  6.911793e-18
r1_peak_power       =  1.190823e-02 at=  1.184369e-03
r2_rest_power       =  7.674865e-03
r2_peak_power       =  3.427084e-02 at=  1.006807e-04
r3_rest_power       =  1.193422e-02
r3_peak_power       =  1.194634e-02 at=  1.206358e-03
r4_rest_power       =  1.698548e-18
r4_peak_power       =  2.763647e-03 at=  1.006706e-04
rbe_rest_power      =  4.914956e-05
rbe_peak_power      =  9.339469e-05 at=  1.006421e-04
)";

constexpr std::string_view kVectorNames[] = {"time", "v(trig)", "v(c1)", "v(tn)", "v(c2)"};

// An ngspice binary raw file of the five vectors, the header as ngspice
// writes it; `points` is what the header says, the data is what follows.
std::string RawFile(const std::string& points, const std::vector<std::vector<double>>& data) {
  std::string raw = "Title: * kelvoran\nDate: today\nPlotname: Transient Analysis\nFlags: real\n";
  raw += "No. Variables: 5\nNo. Points: " + points + "\nVariables:\n";
  for (std::size_t index = 0; index < std::size(kVectorNames); ++index) {
    raw += '\t';
    raw += std::to_string(index);
    raw += '\t';
    raw += kVectorNames[index];
    raw += index == 0 ? "\ttime\n" : "\tvoltage\n";
  }
  raw += "Binary:\n";
  for (const std::vector<double>& point : data) {
    for (double value : point) raw += LittleEndianBytes(value);
  }
  return raw;
}

// Points of time t with every voltage v.
std::vector<std::vector<double>> Points(const std::vector<double>& times, double volts) {
  std::vector<std::vector<double>> points;
  points.reserve(times.size());
  for (double time : times) points.push_back({time, volts, volts, volts, volts});
  return points;
}

// A stand-in that prints the measurements above and writes the raw file
// given, where the commands say.
std::string Measuring(const fs::path& raw, const std::string& after = "") {
  WriteBytes(raw.parent_path() / "printed", kMeasured);
  return "while read -r command name rest; do\n"
         "  if [ \"$command\" = write ]; then cat '" +
         raw.string() + "' > \"$name\"\n" + after + "\nfi\ndone\ncat '" +
         (raw.parent_path() / "printed").string() + "'\n";
}

// Whatever ngspice writes back is held to what a raw file can be: each
// fault is a message and exit status 1, never a crash, an endless loop or a
// picture of numbers that are none.
TEST_F(NgspiceChild, RefusesARawFileThatIsNoSimulation) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::string name;
    std::string raw;
    std::string after;  // run in the stand-in once it has written the file
    std::string error;
  };
  const std::vector<Case> cases{
      {"no points", RawFile("0", {}), "", "ngspice's waveforms hold 0 points, fewer than two"},
      {"one point", RawFile("1", Points({0}, 1)), "",
       "ngspice's waveforms hold 1 points, fewer than two"},
      {"a count that is no number", RawFile("many", Points({0, 1e-3}, 1)), "",
       "ngspice's waveforms are damaged: the number of points is no number"},
      {"a count past any number", RawFile("99999999999999999999999", Points({0, 1e-3}, 1)), "",
       "ngspice's waveforms are damaged: the number of points is no number"},
      {"more points than bytes", RawFile("4000000000000000000", Points({0, 1e-3}, 1)), "",
       "ngspice's waveforms are cut short"},
      {"times that fall", RawFile("3", Points({0, 2e-3, 1e-3}, 1)), "",
       "ngspice's waveforms are damaged: the time does not rise from point to point"},
      {"a time before 0", RawFile("2", Points({-1e-3, 1e-3}, 1)), "",
       "ngspice's waveforms are damaged: the time starts before 0"},
      {"a value that is no number", RawFile("2", Points({0, 1e-3}, nan)), "",
       "ngspice's waveforms are damaged: v(trig) holds a value that is no finite number"},
      {"gigabytes", RawFile("2", Points({0, 1e-3}, 1)), "truncate -s 3G \"$name\"",
       "ngspice's waveforms are larger than 64 MiB"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    FakeNgspice fake("");
    WriteBytes(fake.root() / "waves", test.raw);
    WriteScript(fake.bin() / "ngspice", Measuring(fake.root() / "waves", test.after));
    for (const std::string plot : {"", "plot.svg", "plot.png"}) {
      std::vector<std::string> arguments = kSimulated;
      if (!plot.empty())
        arguments.insert(arguments.end(), {"--plot", (fake.root() / plot).string()});
      const ProcessOutput run = RunWithoutTerminal(fake.Command(arguments));
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.err, "kelvoran: " + test.error + "\n");
      EXPECT_FALSE(fs::exists(fake.root() / "plot.svg"));
      EXPECT_FALSE(fs::exists(fake.root() / "plot.png"));
    }
    EXPECT_EQ(NamesIn(fake.temporary()), std::vector<std::string>{});
  }
}

// Waveforms far from this circuit's but well formed are drawn, in a bounded
// time and with numbers that are numbers: voltages near 6e20 that barely
// move, times near 6e20, and voltages and times near a double's largest,
// whose spans pass it.
TEST_F(NgspiceChild, PlotsAnyWellFormedWaveformsInBoundedTime) {
  std::vector<std::vector<double>> huge;
  huge.reserve(50);
  for (int point = 0; point < 50; ++point) {
    // Steps below the resolution of a double there: a flat line.
    const double volts = 6e20 + point * 1e3;
    huge.push_back({point * 1e-5, volts, -volts, volts, volts});
  }
  std::vector<std::vector<double>> late;
  late.reserve(50);
  for (int point = 0; point < 50; ++point) {
    // Steps of one unit in the last place of a double there.
    late.push_back({6e20 + point * 131072.0, 1, 2, 3, point % 2 * 12.0});
  }
  std::vector<std::vector<double>> largest;
  largest.reserve(18);
  for (int point = 0; point < 18; ++point) {
    const double volts = point % 2 == 0 ? 1.7e308 : -1.7e308;
    largest.push_back({point * 1e307, volts, -volts, point * 1e307, 1.7e308});
  }
  for (const auto& data : {huge, late, largest}) {
    FakeNgspice fake("");
    WriteBytes(fake.root() / "waves", RawFile(std::to_string(data.size()), data));
    WriteScript(fake.bin() / "ngspice", Measuring(fake.root() / "waves"));
    for (const std::string plot : {"plot.svg", "plot.png"}) {
      SCOPED_TRACE(plot);
      std::vector<std::string> command =
          fake.Command({"design", "n", "12", "1ms", "5", "--plot", (fake.root() / plot).string()});
      // An endless loop would take the processor's whole time.
      command.insert(command.begin(), {"/bin/sh", "-c", "ulimit -t 20; exec \"$@\"", "sh"});
      const ProcessOutput run = RunWithoutTerminal(command);
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_GT(fs::file_size(fake.root() / plot), 1000u);
    }
    const std::string svg = Contents(fake.root() / "plot.svg");
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
    EXPECT_LT(svg.size(), 200'000u);
  }
}

// Where ngspice fails, its own reason is the message.
TEST_F(NgspiceChild, SaysWhyNgspiceFailed) {
  struct Case {
    std::string name;
    std::string script;
    std::string setup;  // the shell's, before the program starts
    std::string error;
  };
  const std::string raw = RawFile("2", Points({0, 2.1e-3}, 1));
  std::string big;
  for (int point = 0; point < 2000; ++point) big += "0123456789abcdef";
  const std::vector<Case> cases{
      // As ngspice 39 gives up a 1 ns PNP design at 3 V.
      {"an analysis given up",
       "echo 'doAnalyses: TRAN:  Timestep too small; time = 2.41878e-14, timestep = 2.5e-24: "
       "trouble with dbempsa56-instance dz1'\necho\necho 'run simulation(s) aborted'\n",
       "",
       "ngspice could not simulate the circuit: doAnalyses: TRAN: Timestep too small; time = "
       "2.41878e-14, timestep = 2.5e-24: trouble with dbempsa56-instance dz1"},
      {"a crash", "kill -SEGV $$\n", "",
       "ngspice could not simulate the circuit: ngspice was ended by signal 11 (Segmentation "
       "fault)"},
      {"a raw file cut short by the size limit", "", "ulimit -f 8",
       "ngspice's waveforms are cut short: File too large (the file size limit)"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    FakeNgspice fake("");
    WriteBytes(fake.root() / "waves", RawFile("1000", Points(std::vector<double>(1000, 0), 1)));
    WriteScript(fake.bin() / "ngspice",
                test.script.empty() ? Measuring(fake.root() / "waves") : test.script);
    std::vector<std::string> command = fake.Command(kSimulated);
    if (!test.setup.empty()) {
      command.insert(command.begin(), {"/bin/sh", "-c", test.setup + "; exec \"$@\"", "sh"});
    }
    const ProcessOutput run = RunWithoutTerminal(command);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "kelvoran: " + test.error + "\n");
    EXPECT_EQ(NamesIn(fake.temporary()), std::vector<std::string>{});
  }
}

// The limit is on ngspice's time, not on the time the program spends
// stopped: stopped past it while ngspice finishes, it goes on when continued.
TEST_F(NgspiceChild, TimeStoppedIsNotCountedAgainstTheLimit) {
  FakeNgspice fake("");
  WriteBytes(fake.root() / "waves", RawFile("2", Points({0, 2.1e-3}, 1)));
  WriteScript(fake.bin() / "ngspice", "echo $$ > '" + fake.pidFile().string() + "'\nsleep 0.2\n" +
                                          Measuring(fake.root() / "waves"));
  const pid_t program = Start(fake.Command(kSimulated));
  ASSERT_TRUE(fake.Started());
  ::kill(program, SIGSTOP);
  std::this_thread::sleep_for(3500ms);
  ::kill(program, SIGCONT);
  int status = 0;
  ASSERT_EQ(::waitpid(program, &status, 0), program);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(NamesIn(fake.temporary()), std::vector<std::string>{});
}

// TMPDIR empty is /tmp, as it is for every other program; one that cannot
// hold the scratch folder is named.
TEST_F(NgspiceChild, TakesTmpdirAsEveryProgramDoes) {
  FakeNgspice fake("echo \"Error: ran in $PWD\"; exit 1\n");
  const ProcessOutput empty =
      RunWithoutTerminal({"/usr/bin/env", "PATH=" + fake.bin().string(), "TMPDIR=", KELVORAN_BINARY,
                          "design", "n", "12", "1ms", "--simulate"});
  EXPECT_EQ(empty.exitCode, 1);
  const std::string prefix = "kelvoran: ngspice could not simulate the circuit: Error: ran in ";
  ASSERT_TRUE(empty.err.starts_with(prefix + "/tmp/kelvoran-spice-")) << empty.err;
  EXPECT_FALSE(fs::exists(empty.err.substr(prefix.size(), empty.err.size() - prefix.size() - 1)));

  const fs::path missing = fake.root() / "missing";
  const ProcessOutput unusable = RunWithoutTerminal({"/usr/bin/env", "PATH=" + fake.bin().string(),
                                                     "TMPDIR=" + missing.string(), KELVORAN_BINARY,
                                                     "design", "n", "12", "1ms", "--simulate"});
  EXPECT_EQ(unusable.exitCode, 1);
  EXPECT_EQ(unusable.err, "kelvoran: cannot make a folder for the simulation in TMPDIR (" +
                              missing.string() + "): No such file or directory\n");
}

}  // namespace
}  // namespace kelvoran::testing
