// The real binary on the command line, with no terminal anywhere: in a
// session of its own, input from /dev/null, output into pipes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "driver/program.h"
#include "kelvoran_version.h"
#include "platform/palette.h"
#include "platform/utf8.h"
#include "support/folder_snapshot.h"
#include "support/memory_machine.h"
#include "support/ngspice_runner.h"
#include "support/png_decode.h"
#include "support/process_run.h"
#include "support/screen_text.h"
#include "support/temporary_folder.h"

namespace kelvoran::testing {
namespace {

namespace fs = std::filesystem;

ProcessOutput Kelvoran(std::vector<std::string> arguments,
                       const std::string& binary = KELVORAN_BINARY) {
  // The binary's path goes in front as the command to run. It is a parameter so that the fault
  // tests can run a copy in a folder of their own.
  arguments.insert(arguments.begin(), binary);
  return RunWithoutTerminal(arguments);
}

TEST(CommandLineWithoutTerminal, HelpVersionAndAnUnknownOption) {
  const ProcessOutput help = Kelvoran({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: kelvoran\n")) << help.out;
  EXPECT_NE(help.out.find("kelvoran design TYPE SUPPLY PULSE [TOLERANCE]"), std::string::npos);
  EXPECT_EQ(help.err, "");

  const ProcessOutput version = Kelvoran({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "kelvoran " KELVORAN_VERSION "\n");

  const ProcessOutput unknown = Kelvoran({"--frobnicate"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_TRUE(unknown.err.starts_with("kelvoran: unrecognized option '--frobnicate'\nUsage: "))
      << unknown.err;
  EXPECT_TRUE(unknown.err.ends_with("\nTry 'kelvoran --help' for more information.\n"))
      << unknown.err;
  EXPECT_EQ(std::count(unknown.err.begin(), unknown.err.end(), '\n'), 3);

  const ProcessOutput rejected = Kelvoran({"design", "n", "2", "1ms"});
  EXPECT_EQ(rejected.exitCode, 2);
  EXPECT_EQ(rejected.err, "kelvoran: The Supply shouldn't be less then 3 volts.\n");
}

TEST(CommandLineWithoutTerminal, PrintsTheWorkedExamplesPartsAndItsCheck) {
  const ProcessOutput design = Kelvoran({"design", "n", "12", "1ms", "5"});
  EXPECT_EQ(design.exitCode, 0) << design.err;
  EXPECT_EQ(design.err, "");
  // The whole output is compared, so a changed digit or space shows. Its figures hang together:
  // the pulse follows R2, so 13K in place of 15K turns 1.1 ms into 953 us, and the 6.93 ms of
  // recharging plus the longest pulse of 1.3 ms give the 8.23 ms between triggers.
  EXPECT_EQ(design.out,
            "Q1      2N5089\n"
            "Q2      2N5089\n"
            "R1      12 KΩ\n"
            "R2      15 KΩ\n"
            "R3      12 KΩ\n"
            "R4      12 KΩ\n"
            "C1      .1 uf\n"
            "Vcc     12 Volts\n"
            "Time    .001 Sec\n"
            "\n"
            "Expected pulse with these parts: .0011 Sec (+10%)\n"
            "Worst case 910 us to 1.3 ms: R2 +/-5%, C1 +/-10%, 0 to 70 C\n"
            "R2 13K from the same series instead gives 953 us (-5%)\n"
            "C1 recharges 6.93 ms after a pulse: trigger at most once every 8.23 ms\n"
            "Q2 base reverse 11.3 V, rated 3 V: 1N4148 cathode to base, 10K B-E\n"
            "C1 works at 10.7 V: use a capacitor rated 16 V or more\n");
}

TEST(CommandLineWithoutTerminal, PrintsWhyADesignWillNotTimeInPlaceOfAPulse) {
  const ProcessOutput design = Kelvoran({"design", "p", "-80", "1us"});
  ASSERT_EQ(design.exitCode, 0) << design.err;
  const std::string check = design.out.substr(design.out.find("\n\n") + 2);
  EXPECT_EQ(check,
            "Will not time: under 7 us the 2N5401's own switching sets the pulse\n"
            "Q2 base reverse 79.3 V, rated 5 V: it breaks down, no remedy suits it\n"
            "Q1 C-E 89.6 V, C-B 89.6 V; 2N3906 rated 40, 40 V: use 2N5401 for both\n"
            "Q2 C-E 45.2 V, C-B 124.5 V; 2N3906 rated 40, 40 V: use 2N5401 for both\n"
            "R2 dissipates 4.41 W: use a resistor rated 5 W or more\n"
            "C1 works at 79.3 V: use a capacitor rated 100 V or more\n");
}

// The design screen a whole full-screen session leaves waiting for its Y/N
// answer.
platform::ScreenMemory DesignScreenOfSession(std::string_view keys) {
  platform::MemoryMachine machine(KELVORAN_DRIVE_DIR);
  machine.Type(keys);
  // The keys end at the Y/N question, so ScriptExhausted is the normal way out. A session that
  // stopped earlier, in the text dialog, or ran to its end would fail the mode check below.
  try {
    RunProgram(machine);
  } catch (const platform::ScriptExhausted&) {
  }
  EXPECT_EQ(machine.screen().mode(), platform::ScreenMode::kGraphics);
  return machine.screen();
}

// The component list the results panel shows at the end of a whole session,
// one line per panel row, as the command line prints it.
std::string PanelOfSession(std::string_view keys) {
  const platform::ScreenMemory screen = DesignScreenOfSession(keys);
  std::string panel;
  for (int row = 3; row <= 11; ++row) {
    // Columns 3 to 22 lie inside the panel's box.
    std::string line = TextCells(screen, row, 3, 20);
    // Panel rows are padded with blanks, printed lines are not. On a blank row find_last_not_of
    // gives npos, and npos + 1 is 0, so the line becomes empty.
    line.erase(line.find_last_not_of(' ') + 1);
    panel += line + "\n";
  }
  return panel;
}

// The two fields must state the same design, each in the notation of its own front end: 100000 at
// the dialog is 100k as an argument, and an empty answer is an argument left out.
struct SameDesign {
  std::string_view keys;  // the session's answers
  std::vector<std::string> arguments;
};

TEST(CommandLineWithoutTerminal, GivesTheFullScreenSessionsPartsForEachDesign) {
  const SameDesign designs[] = {
      {"\rN\r12\r.001\r5\r", {"n", "12", "1ms", "5"}},
      {"\rP\r-12\r.001\r5\r", {"pnp", "-12V", "1ms", "5%"}},
      {"\rN\r3\r1E-9\r\r", {"n", "3", "1ns"}},
      {"\rP\r-80\r100000\r10\r", {"p", "-80", "100k", "10"}},
      {"\rN\r40\r.0000001\r1\r", {"N", "40", "100n", "1"}},
      {"\rP\r-3\r10.00001\r2\r", {"P", "-3", "10.00001s", "2"}},
      {"\rN\r15.5\r.00047\r10\r", {"npn", "15.5", "470us", "10"}},
  };
  for (const SameDesign& design : designs) {
    std::vector<std::string> arguments = {"design"};
    arguments.insert(arguments.end(), design.arguments.begin(), design.arguments.end());
    const ProcessOutput cli = Kelvoran(arguments);
    ASSERT_EQ(cli.exitCode, 0) << cli.err;
    // A prefix is enough, since the command line prints its check after the parts.
    EXPECT_TRUE(cli.out.starts_with(PanelOfSession(design.keys)))
        << cli.out << "\nthe session shows\n"
        << PanelOfSession(design.keys);
  }
}

// Gives an empty string for a file that is missing or cannot be opened, without failing the test;
// the comparison or decoding that follows is left to notice it.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts the pixels of the picture that differ from the screen enlarged
// scale times.
int PixelsApart(const DecodedPicture& picture, const platform::ScreenMemory& screen, int scale) {
  int apart = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // Integer division maps each block of scale by scale picture pixels to one screen pixel: at
      // scale 2, x 0 and 1 both read screen x 0. The picture must be scale times the screen's
      // size, which the callers assert first, or the lookup leaves the screen.
      apart += picture.at(x, y) != platform::PaletteRgb(screen.pixel(x / scale, y / scale));
    }
  }
  return apart;
}

TEST(CommandLineWithoutTerminal, SavesTheDesignScreenPixelForPixel) {
  TemporaryFolder folder;
  struct Picture {
    std::string_view keys;
    std::vector<std::string> design;
    int scale;
  };
  const Picture pictures[] = {
      {"\rN\r12\r.001\r5\r", {"n", "12", "1ms", "5"}, 1},
      {"\rP\r-80\r.01\r\r", {"p", "-80", "10ms"}, 2},
  };
  for (const Picture& expected : pictures) {
    // Both rounds use the same name, so the second run also has to replace a file that exists.
    const fs::path png = folder.path() / "design.png";
    std::vector<std::string> arguments = {"design"};
    arguments.insert(arguments.end(), expected.design.begin(), expected.design.end());
    arguments.insert(arguments.end(),
                     {"--png", png.string(), "--scale", std::to_string(expected.scale)});
    const ProcessOutput run = Kelvoran(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("Q1 ")) << "the text comes as without --png";

    const DecodedPicture picture = DecodePng(FileBytes(png));
    ASSERT_EQ(picture.width, 640 * expected.scale);
    ASSERT_EQ(picture.height, 480 * expected.scale);
    EXPECT_EQ(PixelsApart(picture, DesignScreenOfSession(expected.keys), expected.scale), 0);
  }
}

TEST(CommandLineWithoutTerminal, WritesAFileNamedDashToStandardOutputInPlaceOfTheText) {
  TemporaryFolder folder;
  const ProcessOutput png = Kelvoran({"design", "p", "-80", "10ms", "--png", "-", "--scale=2"});
  ASSERT_EQ(png.exitCode, 0) << png.err;
  EXPECT_EQ(png.err, "");
  // The output is decoded as a PNG from its first byte, so text printed before the picture would
  // spoil it.
  const DecodedPicture picture = DecodePng(png.out);
  ASSERT_EQ(picture.width, 1280);
  ASSERT_EQ(picture.height, 960);
  EXPECT_EQ(PixelsApart(picture, DesignScreenOfSession("\rP\r-80\r.01\r\r"), 2), 0);

  // The netlist on standard output is the one a file gets, and a picture
  // beside it still goes to its file.
  const fs::path netlist = folder.path() / "design.cir";
  const fs::path picturePath = folder.path() / "design.png";
  // Two runs of one design: the first writes the netlist to a file as the reference, the second
  // sends it to standard output with its picture beside it.
  ASSERT_EQ(Kelvoran({"design", "n", "12", "1ms", "--netlist", netlist.string()}).exitCode, 0);
  const ProcessOutput piped =
      Kelvoran({"design", "n", "12", "1ms", "--netlist=-", "--png", picturePath.string()});
  ASSERT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_EQ(piped.out, FileBytes(netlist));
  EXPECT_EQ(DecodePng(FileBytes(picturePath)).width, 640);
  EXPECT_FALSE(fs::exists("-")) << "a file named '-' was written";
}

TEST(CommandLineWithoutTerminal, SaysWhyAFileCannotBeWrittenAndWritesNone) {
  const ProcessOutput run =
      Kelvoran({"design", "n", "12", "1ms", "--png", "/nonexistent-folder/design.png"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "kelvoran: cannot write '/nonexistent-folder/design.png': No such file or directory\n");

  // The picture could be written, the netlist not: neither is.
  TemporaryFolder folder;
  const fs::path png = folder.path() / "design.png";
  // The picture is named first and its folder is writable, so a program that wrote its files one
  // after the other would leave it behind. An empty folder also rules out a leftover temporary
  // file.
  const ProcessOutput both = Kelvoran({"design", "n", "12", "1ms", "--png", png.string(),
                                       "--netlist", "/nonexistent-folder/design.cir"});
  EXPECT_EQ(both.exitCode, 1);
  EXPECT_EQ(both.err,
            "kelvoran: cannot write '/nonexistent-folder/design.cir': No such file or directory\n");
  EXPECT_TRUE(fs::is_empty(folder.path())) << "the picture was written alone";
}

// The seconds of the text output's "Expected pulse with these parts: .0011 Sec".
double ExpectedPulse(const std::string& text) {
  constexpr std::string_view kLead = "Expected pulse with these parts:";
  const std::size_t at = text.find(kLead);
  // Without the lead the result is 0, and the tolerance taken from it is 0 too, so the pulse
  // comparison fails. stod skips the blank and stops at Sec: .0011 Sec gives 0.0011.
  return at == std::string::npos ? 0.0 : std::stod(text.substr(at + kLead.size()));
}

TEST(CommandLineWithoutTerminal, NetlistRunsInNgspiceToTheExpectedPulse) {
  const std::optional<fs::path> ngspice = FindNgspice();
  ASSERT_TRUE(ngspice.has_value()) << "ngspice is missing: scripts/install-dependencies.sh --test";
  TemporaryFolder folder;
  // Each design is written twice, first with the remedies and then --as-computed, so the list runs
  // from design0.cir to design3.cir.
  const std::vector<std::string> designs[] = {{"n", "12", "1ms", "5"}, {"p", "-24", "470us"}};
  std::vector<fs::path> netlists;
  std::vector<double> expected;
  for (const std::vector<std::string>& design : designs) {
    for (const bool asComputed : {false, true}) {
      const fs::path netlist =
          folder.path() / ("design" + std::to_string(netlists.size()) + ".cir");
      std::vector<std::string> arguments = {"design"};
      arguments.insert(arguments.end(), design.begin(), design.end());
      arguments.insert(arguments.end(), {"--netlist", netlist.string()});
      if (asComputed) arguments.emplace_back("--as-computed");
      const ProcessOutput run = Kelvoran(arguments);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      netlists.push_back(netlist);
      expected.push_back(ExpectedPulse(run.out));
    }
  }
  const std::vector<SpiceRun> runs = RunNgspice(*ngspice, netlists, 4);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // The as-computed netlists were collected at the odd places above, and the runs must come back
    // in that order.
    const bool asComputed = i % 2 == 1;
    const std::string netlist = FileBytes(runs[i].netlist);
    ASSERT_EQ(runs[i].exitStatus, 0) << FileBytes(runs[i].output);
    // The remedy's diode in series with Q2's base is there only where advised.
    EXPECT_EQ(netlist.find("\nDB ") == std::string::npos, asComputed) << netlist;
    // An --as-computed netlist has only to run and to lack the diode; its pulse is not compared.
    if (asComputed) continue;
    const std::optional<double> pulse = runs[i].Measure("pulse_width");
    ASSERT_TRUE(pulse.has_value()) << FileBytes(runs[i].output);
    // Within 5% of the printed pulse: for .0011 Sec that is 1.045 to 1.155 ms.
    EXPECT_NEAR(*pulse, expected[i], 0.05 * expected[i]) << runs[i].netlist;
  }
}

// A copy of the program with a drive folder of its own, where it finds it.
class CommandLineValueFileFault : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests change value files, so they get a drive of their own. bin/kelvoran beside
    // share/kelvoran/C lets the copied binary find it.
    fs::create_directories(root() / "bin");
    fs::copy_file(KELVORAN_BINARY, binary());
    // The recursive copy creates C itself but not the folders above it.
    fs::create_directories(drive().parent_path());
    fs::copy(KELVORAN_DRIVE_DIR, drive(), fs::copy_options::recursive);
    // Made before a snapshot is taken, so the folder counts as already there and does not show up
    // as a difference.
    fs::create_directory(root() / "out");
  }
  fs::path root() const { return folder.path(); }
  fs::path drive() const { return root() / "share" / "kelvoran" / "C"; }
  std::string binary() const { return (root() / "bin" / "kelvoran").string(); }

  // The full-screen program's report line for the same design on a copy of
  // the drive as it stands now.
  std::string FullScreenReportLine() {
    // This session runs on a copy because it can change the drive: a missing value file is created
    // empty, and the binary run afterwards would then no longer find it missing.
    TemporaryFolder copy;
    fs::copy(drive(), copy.path(), fs::copy_options::recursive);
    platform::MemoryMachine machine(copy.path());
    machine.Type("\rN\r12\r.001\r5\r");
    machine.TypeAfterDiscard("x");
    const platform::ProgramEnd end = RunProgram(machine);
    EXPECT_EQ(end.exitCode, 255);
    return platform::Cp437ToUtf8(end.reportLine);
  }

  TemporaryFolder folder;
};

TEST_F(CommandLineValueFileFault, EndsWithTheReportLineAndWritesNothingElse) {
  // Below the first value of the file: the lookup asks for record 0.
  const double tooLarge[] = {20000.0, 30000.0};
  WriteValueFile(drive() / "KELVORAN" / "5RESARY.DAT", tooLarge);
  const std::string expectedLine = FullScreenReportLine();
  ASSERT_TRUE(expectedLine.starts_with("Bad record number in module KELVORAN at address "))
      << expectedLine;
  const FolderSnapshot before = SnapshotOf(root());

  const ProcessOutput run =
      Kelvoran({"design", "n", "12", "1ms", "5", "--png", (root() / "out" / "design.png").string()},
               binary());
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_EQ(run.out, "");
  // The report's line, then which file it was.
  EXPECT_EQ(run.err, expectedLine + "\nkelvoran: the value file 5RESARY.DAT in " +
                         (drive() / "KELVORAN").string() +
                         " holds no value the design can use: put the file back from the build "
                         "tree (build/share/kelvoran/C/KELVORAN/) or install kelvoran again\n");
  EXPECT_EQ(SnapshotOf(root()), before) << "the program wrote into its folders";
}

// A program copied without its share/ folder, or without one value file,
// names what it misses and where, with a status of its own, and creates
// nothing (where the full-screen program would create the file empty).
TEST_F(CommandLineValueFileFault, NamesAMissingValueFileOrFolderAndCreatesNothing) {
  fs::remove(drive() / "KELVORAN" / "5RESARY.DAT");
  const std::string folder = (drive() / "KELVORAN").string();
  const std::string whatToDo =
      "kelvoran: the value files stand in share/kelvoran/ beside the program's bin/ folder: run "
      "kelvoran from its build tree (build/bin/kelvoran), or install it (cmake --install build "
      "--prefix DIR)\n";
  const ProcessOutput noFile = Kelvoran({"design", "n", "12", "1ms", "5"}, binary());
  EXPECT_EQ(noFile.exitCode, 5);
  EXPECT_EQ(noFile.out, "");
  EXPECT_EQ(noFile.err,
            "kelvoran: cannot find the value file 5RESARY.DAT in " + folder + "\n" + whatToDo);
  EXPECT_FALSE(fs::exists(drive() / "KELVORAN" / "5RESARY.DAT"));

  fs::remove_all(root() / "share");
  const ProcessOutput noFolder = Kelvoran({"design", "n", "12", "1ms", "5"}, binary());
  EXPECT_EQ(noFolder.exitCode, 5);
  EXPECT_EQ(noFolder.out, "");
  EXPECT_EQ(noFolder.err, "kelvoran: cannot find the value file 5RESARY.DAT: there is no folder " +
                              folder + "\n" + whatToDo);
  EXPECT_FALSE(fs::exists(root() / "share"));
}

// Standard values far outside any series: a figure beyond a single's range
// overflows as a typed 1E39 does, on the screen and the command line alike;
// one within it is written with a power of ten, never as "inf" or as
// thirty digits.
TEST_F(CommandLineValueFileFault, FiguresBeyondReasonAreAnOverflowOrAPowerOfTen) {
  const double beyondASingle[] = {1e-44, 3e38};
  WriteValueFile(drive() / "KELVORAN" / "5RESARY.DAT", beyondASingle);
  const std::string overflow = FullScreenReportLine();
  EXPECT_TRUE(overflow.starts_with("Overflow in module KELVORAN at address ")) << overflow;
  const ProcessOutput refused = Kelvoran({"design", "n", "12", "1ms", "5"}, binary());
  EXPECT_EQ(refused.exitCode, 255);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, overflow + "\n");

  const double withinASingle[] = {1e-30, 3e38};
  WriteValueFile(drive() / "KELVORAN" / "5RESARY.DAT", withinASingle);
  const ProcessOutput shown = Kelvoran({"design", "n", "12", "1ms", "5", "--simulate"}, binary());
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_NE(shown.out.find("dissipates 1.16e+32 W"), std::string::npos) << shown.out;
  EXPECT_EQ(shown.out.find("inf"), std::string::npos) << shown.out;
  std::size_t digits = 0;
  for (const char c : shown.out) {
    digits = c >= '0' && c <= '9' ? digits + 1 : 0;
    ASSERT_LE(digits, 7u) << shown.out;
  }
}

}  // namespace
}  // namespace kelvoran::testing
