// The command line as a user types it: number forms, the dialog's limits and
// messages, and the GNU conventions for options.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line_error.h"
#include "cli/design_quantity.h"
#include "cli/run_command_line.h"
#include "kelvoran_version.h"

namespace kelvoran::cli {
namespace {

// Splits at every single blank, with no quoting: "a  b" gives "a", an empty word and "b", while an
// empty line gives no words and one trailing blank adds none. The words are views into the line,
// so its text has to outlive them.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const std::size_t blank = line.find(' ');
    words.push_back(line.substr(0, blank));
    if (blank == std::string_view::npos) break;
    line.remove_prefix(blank + 1);
  }
  return words;
}

// Stops at the parsed Command, so a test can check its fields without running a design.
Command Read(std::string_view line) {
  const std::vector<std::string_view> words = Words(line);
  return ReadCommandLine(words);
}

// An empty status equals no number, so comparing it with 2 also checks that there is one.
struct Outcome {
  std::optional<int> status;
  std::string out;
  std::string err;
};

// Both streams are captured as strings, which are no terminal, so a test that needs one says so
// with the flag.
Outcome RunLine(std::string_view line, bool outIsTerminal = false) {
  std::ostringstream out;
  std::ostringstream err;
  const std::vector<std::string_view> words = Words(line);
  const auto status = RunCommandLine(words, out, err, KELVORAN_DRIVE_DIR, outIsTerminal);
  return {status, out.str(), err.str()};
}

// The quantity decides which unit fits: a trailing "s" is read for the pulse but refused for the
// supply. It is held by reference, so an entry has to name an object that outlives the table.
struct NumberForm {
  std::string_view text;
  const Quantity& quantity;
  float value;
};

TEST(ReadQuantity, ReadsTheDialogsNumbersWithPrefixesAndUnits) {
  const NumberForm forms[] = {
      {"12", kSupplyVoltage, 12.0f},
      {"12V", kSupplyVoltage, 12.0f},
      {"12 v", kSupplyVoltage, 12.0f},
      {"-12", kSupplyVoltage, -12.0f},
      {"1 2", kSupplyVoltage, 12.0f},  // blanks inside a number, as the dialog reads it
      {"&H10", kSupplyVoltage, 16.0f},
      {"1ms", kPulseDuration, 0.001f},
      // A unit in any case, the prefix in its own: m milli, M mega.
      {"1S", kPulseDuration, 1.0f},
      {"1Sec", kPulseDuration, 1.0f},
      {"1SEC", kPulseDuration, 1.0f},
      {"1mS", kPulseDuration, 0.001f},
      {"1Ms", kPulseDuration, 1e6f},
      {"10us", kPulseDuration, 1e-5f},
      {"10\u00b5s", kPulseDuration, 1e-5f},
      {"100n", kPulseDuration, 1e-7f},
      {"4.7k", kPulseDuration, 4700.0f},
      {"1e-3", kPulseDuration, 0.001f},
      {"1D-3s", kPulseDuration, 0.001f},
      {".001", kPulseDuration, 0.001f},
      {"12E", kPulseDuration, 12.0f},  // an exponent letter without digits
      {"5%", kResistorTolerance, 5.0f},
      {"10", kResistorTolerance, 10.0f},
      {"2.5%", kResistorTolerance, 2.5f},
      {"-5", kResistorTolerance, -5.0f},
  };
  for (const NumberForm& form : forms) {
    EXPECT_EQ(ReadQuantity(form.text, form.quantity), form.value) << form.text;
  }
}

// Most entries hold a good number with something wrong around it: another quantity's unit in
// "12s", a second unit in "12V V", a sign in the middle of "5-2", a prefix on a percentage in
// "5k%".
TEST(ReadQuantity, RefusesWhatIsNoNumberOfTheQuantity) {
  const std::pair<std::string_view, const Quantity&> refused[] = {
      {"abc", kSupplyVoltage}, {"", kSupplyVoltage},      {"V", kSupplyVoltage},
      {"12x", kSupplyVoltage}, {"12s", kSupplyVoltage},   {"5-2", kSupplyVoltage},
      {"1mV", kPulseDuration}, {"1.2.3", kPulseDuration}, {"5k%", kResistorTolerance},
      {"-", kPulseDuration},   {"12V V", kSupplyVoltage},
  };
  for (const auto& [text, quantity] : refused) {
    EXPECT_THROW(ReadQuantity(text, quantity), CommandLineError) << text;
  }
}

TEST(ReadCommandLine, RecordsADesignAsTheDialogWould) {
  const Command npn = Read("design NPN 12V 1ms 5%");
  EXPECT_EQ(npn.kind, CommandKind::kDesign);
  EXPECT_EQ(npn.design.designType, "N");
  EXPECT_EQ(npn.design.supplyVolts, 12.0f);
  EXPECT_EQ(npn.design.pulseSeconds, 0.001f);
  EXPECT_EQ(npn.design.tolerancePercent, 5.0f);

  // Without a tolerance it stands as the dialog's empty answer.
  const Command pnp = Read("design p -12 1ms");
  EXPECT_EQ(pnp.design.designType, "P");
  // A dash before a digit starts a negative number, not an option, so -12 arrives as the supply
  // without a "--" before it.
  EXPECT_EQ(pnp.design.supplyVolts, -12.0f);
  EXPECT_FALSE(pnp.design.tolerancePercent.has_value());

  for (std::string_view type : {"n", "N", "npn", "Npn"}) {
    EXPECT_EQ(Read("design " + std::string(type) + " 12 1ms").design.designType, "N") << type;
  }
  // The supply is negative here because a PNP design refuses a positive one, whatever the spelling
  // of its type.
  for (std::string_view type : {"p", "P", "pnp", "PNP"}) {
    EXPECT_EQ(Read("design " + std::string(type) + " -12 1ms").design.designType, "P") << type;
  }
}

// The limits are inclusive: 3 to 40 volts for NPN, -3 to -80 for PNP, and 1e-9 to 100000 seconds.
// The pulse limits are also written as 1ns and 100k, so that scaling by a prefix must not push
// them just outside. The refusals further down try values just beyond, such as 2.99 and 40.01.
TEST(ReadCommandLine, AcceptsTheDialogsBoundsThemselves) {
  for (std::string_view line :
       {"design n 3 1ms", "design n 40 1ms", "design p -3 1ms", "design p -80 1ms",
        "design n 12 1e-9", "design n 12 1ns", "design n 12 100000", "design n 12 100k"}) {
    EXPECT_NO_THROW(Read(line)) << line;
  }
}

TEST(ReadCommandLine, TakesOptionsAnywhereInEitherForm) {
  // --scale takes only the word after it: 3 is the scale, and the 5 left over becomes the last
  // operand, the tolerance.
  const Command command = Read("--png=a.png design --json n 12 1ms --scale 3 5");
  EXPECT_TRUE(command.design.json);
  EXPECT_EQ(command.design.pngPath, "a.png");
  EXPECT_EQ(command.design.pngScale, 3);
  EXPECT_EQ(command.design.tolerancePercent, 5.0f);
  // After "--" even a word that looks like an option is an operand.
  EXPECT_EQ(Read("design p -- -12 1ms").design.supplyVolts, -12.0f);
  // Neither line leaves an operand or an option, and that selects the full screen; --json alone is
  // refused instead.
  EXPECT_EQ(Read("").kind, CommandKind::kFullScreen);
  EXPECT_EQ(Read("--").kind, CommandKind::kFullScreen);
}

// The usage line follows errors in the form of the command line, such as a missing operand, but
// not errors in a value, such as a supply out of range.
struct Refusal {
  std::string_view line;
  std::string_view message;  // what follows "kelvoran: "
  bool withUsage;
};

TEST(RunCommandLine, AnswersEachRefusalOnStandardErrorWithStatusTwo) {
  const Refusal refusals[] = {
      // The dialog's own messages, trimmed.
      {"design n 2.99 1ms", "The Supply shouldn't be less then 3 volts.", false},
      {"design n abc 1ms", "supply voltage 'abc' is not a number (write it as 12, 12V or -12)",
       false},
      {"design n -1 1ms", "NPN design requires +Vcc supply.", false},
      {"design n 40.01 1ms", "Must be 40 volts or less for this design.", false},
      {"design p 5 1ms", "PNP design requires -Vcc supply.", false},
      {"design p 0 1ms", "Supply shouldn't be more then -3 volts.", false},
      {"design p -80.5 1ms", "Must be -80 volts or more for this design.", false},
      {"design n 12 -1ms", "Pluse duration must be positive.", false},
      {"design n 12 0", "Pulse duration must be greater then 0.", false},
      // Where the dialog leaves the range out, the value and the range as held.
      {"design n 12 0.5ns", "pulse 5e-10 s is beyond the design range 1e-09 to 100000 s", false},
      {"design n 12 2e5", "pulse 2e+05 s is beyond the design range 1e-09 to 100000 s", false},
      {"design n 12 100000.01", "pulse 100000.01 s is beyond the design range 1e-09 to 100000 s",
       false},
      {"design n 12 1Ms",
       "pulse 1e+06 s is beyond the design range 1e-09 to 100000 s (M is mega, a million; milli "
       "is m)",
       false},
      // Values no dialog answer could hold.
      {"design n 1E400 1ms", "supply voltage '1E400': Overflow", false},
      {"design n 12 1E39", "pulse duration '1E39': Overflow", false},
      {"design n 12 1ms 2.5&", "resistor tolerance '2.5&': Type mismatch", false},
      {"design x 12 1ms", "design type 'x' is neither npn nor pnp (n or p)", false},
      {"design n 12 1mV",
       "pulse duration '1mV' is not a number (write it as .001, 1e-3, 1ms or 10us)", false},
      // The form of the command line: what is missing, by name, and an
      // example made of what was typed.
      {"design", "design needs TYPE, SUPPLY and PULSE, as in 'kelvoran design n 12 1ms'", true},
      {"design pnp",
       "SUPPLY and PULSE, the supply voltage and the pulse duration, are missing after TYPE "
       "'pnp', as in 'kelvoran design pnp -12 1ms'",
       true},
      {"design n 12",
       "PULSE, the pulse duration in seconds, is missing after SUPPLY '12', as in 'kelvoran "
       "design n 12 1ms'",
       true},
      {"design n 12 1ms 5 6", "too many arguments from '6'", true},
      // A unit apart from its number, as the shell splits "1 ms".
      {"design n 12 1 ms",
       "'ms' stands apart from the number before it: write '1ms', without a "
       "space",
       true},
      {"design n 12 V 1ms",
       "'V' stands apart from the number before it: write '12V', without a "
       "space",
       true},
      {"design n 12 1ms 5 %",
       "'%' stands apart from the number before it: write '5%', without a "
       "space",
       true},
      {"--frobnicate", "unrecognized option '--frobnicate'", true},
      {"-x design n 12 1ms", "invalid option -- 'x'", true},
      {"-Vx", "invalid option -- 'x'", true},
      // A close miss gets the nearest name; a far one none.
      {"--h", "unrecognized option '--h'; did you mean '--help'?", true},
      {"-v", "invalid option -- 'v'; did you mean -V (--version)?", true},
      {"desing n 12 1ms", "unknown command 'desing'; did you mean 'design'?", true},
      {"design n 12 1ms --simulat", "unrecognized option '--simulat'; did you mean '--simulate'?",
       true},
      {"design n 12 1ms --jsno", "unrecognized option '--jsno'; did you mean '--json'?", true},
      // A long option in another case, with one dash, or as a command.
      {"--HELP", "unrecognized option '--HELP'; did you mean '--help'?", true},
      {"-help", "invalid option -- 'e'; did you mean '--help'?", true},
      {"-version", "invalid option -- 'v'; did you mean '--version'?", true},
      {"design n 12 1ms -json", "invalid option -- 'j'; did you mean '--json'?", true},
      {"design n 12 1ms -png=a.png", "invalid option -- 'p'; did you mean '--png'?", true},
      {"design n 12 1ms -simualte", "invalid option -- 's'; did you mean '--simulate'?", true},
      {"help", "unknown command 'help'; did you mean '--help'?", true},
      {"design n 12 1ms --png", "option '--png' requires an argument", true},
      {"design n 12 1ms --json=yes", "option '--json' doesn't allow an argument", true},
      {"--json", "options need the design command", true},
      {"plan n 12 1ms", "unknown command 'plan'", true},
      {"design n 12 1ms --scale 2", "--scale goes with --png", true},
      {"design n 12 1ms --as-computed",
       "--as-computed goes with --netlist, --simulate, --plot or --kicad", true},
      {"design n 12 1ms --leakage --png a.png",
       "--leakage goes with --netlist, --simulate or --plot", true},
      // Named differently, neither existing yet.
      {"design n 12 1ms --png out --netlist nowhere/../out",
       "--png and --netlist name the same file 'nowhere/../out'", true},
      {"design n 12 1ms --kicad out.sch",
       "the KiCad schematic 'out.sch' needs a name ending in .kicad_sch", false},
      // The library's table goes beside the schematic.
      {"design n 12 1ms --kicad kicad/a.kicad_sch --bom kicad/sym-lib-table",
       "--bom and --kicad name the same file 'kicad/sym-lib-table'", true},
      // Standard output takes one thing.
      {"design n 12 1ms --png - --netlist=-",
       "--png and --netlist cannot both go to standard output ('-')", true},
      {"design n 12 1ms --json --netlist -", "--netlist - and --json cannot share standard output",
       true},
      {"design n 12 1ms --png - --simulate", "--png - and --simulate cannot share standard output",
       true},
      {"design n 12 1ms --netlist a.cir --plot ./a.cir",
       "--netlist and --plot name the same file './a.cir'", true},
      {"design n 12 1ms --plot=", "option '--plot' needs a file name", true},
      {"design n 12 1ms --png a.png --scale 9", "scale '9' is not a whole number from 1 to 8",
       false},
  };
  for (const Refusal& refusal : refusals) {
    const Outcome outcome = RunLine(refusal.line);
    std::string expected = "kelvoran: " + std::string(refusal.message) + "\n";
    if (refusal.withUsage) {
      expected.append(kUsageLine).append("\n").append(kTryHelp).append("\n");
    }
    EXPECT_EQ(outcome.status, 2) << refusal.line;
    EXPECT_EQ(outcome.err, expected) << refusal.line;
    EXPECT_EQ(outcome.out, "") << refusal.line;
  }
}

TEST(RunCommandLine, HelpAndVersionGoToStandardOutputAndWinOverTheRest) {
  // Three of these lines would otherwise do something else: 2 volts is below the limit, --json
  // lacks its command, and in the bundle -Vh the version is asked for first, yet help wins.
  for (std::string_view line : {"--help", "-h", "design n 2 1ms --help", "--json -h", "-Vh"}) {
    const Outcome help = RunLine(line);
    EXPECT_EQ(help.status, 0) << line;
    EXPECT_EQ(help.out, HelpText()) << line;
    EXPECT_EQ(help.err, "") << line;
  }
  for (std::string_view line : {"--version", "-V"}) {
    const Outcome version = RunLine(line);
    EXPECT_EQ(version.status, 0) << line;
    // The version macro is joined to its neighbours as adjacent literals, so it has to stay a
    // string literal.
    EXPECT_EQ(version.out, "kelvoran " KELVORAN_VERSION "\n") << line;
  }
}

TEST(RunCommandLine, WritesNoPictureToATerminal) {
  // The same "-" is tried with a picture and with a netlist, so the refusal is shown to depend on
  // the kind of output and not on the terminal alone.
  const Outcome picture = RunLine("design n 12 1ms --png -", true);
  EXPECT_EQ(picture.status, 2);
  EXPECT_EQ(picture.out, "");
  EXPECT_EQ(picture.err,
            "kelvoran: --png - writes no picture to a terminal: redirect standard output (> "
            "FILE)\n");
  // Text is for a terminal: the netlist goes there.
  const Outcome netlist = RunLine("design n 12 1ms --netlist -", true);
  EXPECT_EQ(netlist.status, 0) << netlist.err;
  EXPECT_TRUE(netlist.out.starts_with("*")) << netlist.out;
}

TEST(RunCommandLine, SaysWhichSeriesAToleranceWithoutOneOfItsOwnGets) {
  struct SeriesCase {
    // Starts with its own blank, as it is appended straight to the command; the empty entry stands
    // for no tolerance at all.
    std::string_view tolerance;
    std::string_view note;    // on standard error
    // Searched for as one piece of the output, so the order of these three keys, their line breaks
    // and their indent count as well.
    std::string_view inputs;  // the JSON's tolerance and series
  };
  // Leaving the tolerance out and giving 0 both lead to the 1 % series, but only the 0 brings a
  // note, and the JSON keeps them apart as null and 0.
  const SeriesCase cases[] = {
      {"", "", R"("tolerance_percent": null,
    "series_percent": 1,
    "series": "E96")"},
      {" 10%", "", R"("tolerance_percent": 10,
    "series_percent": 10,
    "series": "E12")"},
      {" 2.5%", "kelvoran: tolerance 2.5 % is not 1, 5 or 10: the 1 % series (E96) is used\n",
       R"("tolerance_percent": 2.5,
    "series_percent": 1,
    "series": "E96")"},
      {" 0", "kelvoran: tolerance 0 % is not 1, 5 or 10: the 1 % series (E96) is used\n",
       R"("tolerance_percent": 0,
    "series_percent": 1,
    "series": "E96")"},
  };
  for (const SeriesCase& each : cases) {
    const std::string line = "design n 12 1ms" + std::string(each.tolerance);
    const Outcome text = RunLine(line);
    EXPECT_EQ(text.status, 0) << line;
    EXPECT_EQ(text.err, each.note) << line;
    const Outcome json = RunLine(line + " --json");
    // The note stays on standard error with --json too, so it does not get mixed into the JSON.
    EXPECT_EQ(json.err, each.note) << line;
    EXPECT_NE(json.out.find(each.inputs), std::string::npos) << json.out;
  }
}

}  // namespace
}  // namespace kelvoran::cli
