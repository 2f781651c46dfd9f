#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "cli/command_line_error.h"
#include "cli/design_quantity.h"
#include "cli/nearest_name.h"
#include "entry/entry_limits.h"
#include "kicad/symbol_library.h"
#include "platform/ascii.h"
#include "platform/exit_status.h"
#include "quantity_text/shortest_text.h"

namespace kelvoran::cli {

const std::string_view kUsageLine =
    "Usage: kelvoran [-h | -V | design TYPE SUPPLY PULSE [TOLERANCE] [OPTION]...]";
const std::string_view kTryHelp = "Try 'kelvoran --help' for more information.";

namespace {

constexpr std::array<OptionSpec, 12> kOptions{{
    {"json", 0, OptionName::kJson, "", "print the design as one JSON object instead of text"},
    {"png", 0, OptionName::kPng, "FILE",
     "save the design screen as a PNG picture, 640x480 pixels\n"
     "(a FILE of - is standard output, in place of the text)"},
    {"scale", 0, OptionName::kScale, "N", "enlarge that picture N times (1 to 8)"},
    {"netlist", 0, OptionName::kNetlist, "FILE",
     "save the circuit as a SPICE netlist for 'ngspice -b',\n"
     "with the remedy the design check advises fitted\n"
     "(a FILE of - is standard output, in place of the text)"},
    {"simulate", 0, OptionName::kSimulate, "",
     "simulate the circuit with ngspice and print its pulse,\n"
     "its peak voltages and currents and its resistors' powers\n"
     "beside the expected figures (needs the package ngspice)"},
    {"plot", 0, OptionName::kPlot, "FILE",
     "save the simulation's timing diagram as SVG, or as PNG\n"
     "where FILE ends in .png (needs ngspice; a FILE of - is\n"
     "standard output, in place of the text)"},
    {"as-computed", 0, OptionName::kAsComputed, "",
     "make the netlist, the simulation and the KiCad schematic\nthe circuit exactly as computed"},
    {"leakage", 0, OptionName::kLeakage, "",
     "give an electrolytic C1 its worst-case leakage in the\nnetlist and the simulation"},
    {"bom", 0, OptionName::kBom, "FILE",
     "save the parts list of the circuit as advised as CSV,\n"
     "with each part's tolerance and rating (a FILE of - is\n"
     "standard output, in place of the text)"},
    {"kicad", 0, OptionName::kKicad, "FILE",
     "save the circuit as a KiCad 6 schematic, FILE ending in\n"
     ".kicad_sch, with its symbol library beside it (a FILE\n"
     "of - is standard output, in place of the text)"},
    {"help", 'h', OptionName::kHelp, "", "display this help and exit"},
    {"version", 'V', OptionName::kVersion, "", "output version information and exit"},
}};

constexpr std::string_view kHelpOpening =
    "Usage: kelvoran\n"
    "  or:  kelvoran design TYPE SUPPLY PULSE [TOLERANCE] [OPTION]...\n"
    "Design a two-transistor monostable multivibrator (a one-shot pulse generator).\n"
    "\n"
    "Without arguments kelvoran runs full-screen in the terminal it is started from.\n"
    "With 'design' it computes one design without a terminal and prints its\n"
    "component list as the design screen shows it, the pulse those parts will\n"
    "give and every finding of the design check with its remedy.\n"
    "\n"
    "  TYPE       npn or pnp, in any case (n or p will do)\n"
    "  SUPPLY     supply voltage: 3 to 40 for NPN, -80 to -3 for PNP (12, 12V, -12)\n"
    "  PULSE      output pulse duration in seconds, 1e-9 to 100000 (.001, 1ms, 10us)\n"
    "  TOLERANCE  resistor tolerance series, 1, 5 or 10 percent (5, 5%); without\n"
    "             it the 1 % series; any other value gets the 1 % series too,\n"
    "             with a note on standard error\n"
    "\n"
    "Each number is read whole: a number (12, -12, .001, 1e-3, '&H10'), then an\n"
    "optional scale prefix (p, n, u, m, k, M, G: m is milli, M mega) and an\n"
    "optional unit (V, s or sec in any case, %), as in 12V, 1ms, 1mS, 10us, 4.7k\n"
    "or 5%; anything else is refused, an empty TOLERANCE too. The full-screen\n"
    "dialog reads the same text differently: it takes the number at the start of\n"
    "an answer and ignores the rest, so there 1ms is 1 second, 12x is 12, 2.5%\n"
    "ends the program with Type mismatch, and an empty tolerance means 1 %.\n"
    "\n"
    "Options:\n";

constexpr std::string_view kHelpClosing =
    "\n"
    "A signal that ends a process ends kelvoran design too (the shell shows\n"
    "128 + its number). The full-screen program's statuses are in man kelvoran.\n"
    "\n"
    "Full documentation: man kelvoran\n";

// Where --help's descriptions start.
constexpr std::size_t kHelpColumn = 24;
// Where --help's meanings of the exit statuses start.
constexpr std::size_t kExitStatusColumn = 7;

struct DesignType {
  std::string_view spelling;
  std::string_view designType;
};

// Spellings must be lower case, because ReadDesignType lowers the operand before comparing. The
// second column is the form DesignRequest stores.
constexpr std::array<DesignType, 4> kDesignTypes{{
    {"n", "N"},
    {"npn", "N"},
    {"p", "P"},
    {"pnp", "P"},
}};

constexpr std::string_view kDesignCommand = "design";

std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  return quoted.append(text).append(1, '\'');
}

// Whether two names lead to one file, through "." and "..", links and the
// working folder, whether or not it exists yet (a name that does not exist
// is made absolute first: weakly_canonical leaves a relative one as it is).
bool SameFile(const std::string& first, const std::string& second) {
  namespace fs = std::filesystem;
  // Shared by both calls of the lambda below; each file system call sets it on failure and clears
  // it on success.
  std::error_code failed;
  const auto resolved = [&](const std::string& name) {
    const fs::path absolute = fs::absolute(name, failed);
    return failed ? fs::path() : fs::weakly_canonical(absolute, failed);
  };
  const fs::path a = resolved(first);
  // The second name is left unresolved when the first has failed, since a successful call would
  // clear the error and an empty path would then be compared as if it were a result.
  const fs::path b = failed ? fs::path() : resolved(second);
  // The fallback compares spelling only: "a/../x.csv" still equals "x.csv", but links and the
  // working folder no longer count.
  if (failed) return fs::path(first).lexically_normal() == fs::path(second).lexically_normal();
  return a == b;
}

// Returns a view into the caller's text, so the result lasts only as long as that text does. Tabs
// and line breaks are kept.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A negative number ("-12", "-.5") is a value, and so is "-", the name of
// standard output; anything else that starts with a dash is an option.
bool LooksLikeOption(std::string_view argument) {
  // The size test comes first so that argument[1] exists. "--" passes as an option here, and
  // ReadCommandLine then picks it out as the end of the options.
  if (argument.size() < 2 || argument.front() != '-') return false;
  const char next = argument[1];
  return !((next >= '0' && next <= '9') || next == '.');
}

// The hint behind a message about a word that was probably `meant`.
std::string DidYouMean(std::string_view meant) {
  return "; did you mean " + std::string(meant) + "?";
}

// The long option a word most likely meant, in any case: "--Json" and
// "--HELP" are near "--json" and "--help".
std::optional<std::string_view> NearestLongOption(std::string_view word) {
  std::vector<std::string_view> names;
  names.reserve(kOptions.size());
  for (const OptionSpec& rule : kOptions) names.push_back(rule.name);
  return NearestName(platform::ascii::ToLower(word), names);
}

const OptionSpec* OptionNamed(std::string_view name) {
  for (const OptionSpec& rule : kOptions) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

const OptionSpec& FindLongOption(std::string_view name, std::string_view argument) {
  if (const OptionSpec* rule = OptionNamed(name)) return *rule;
  std::string message = "unrecognized option " + Quoted(argument);
  if (const auto nearest = NearestLongOption(name)) {
    message += DidYouMean(Quoted("--" + std::string(*nearest)));
  }
  throw CommandLineError(message, true);
}

// The letter `name` of the group of short options `group` ("-hV"). A group
// that spells a long option with one dash ("-json", "-help") was meant as
// that option; a single letter in the wrong case as the other one (-v for -V).
const OptionSpec& FindShortOption(char name, std::string_view group) {
  for (const OptionSpec& rule : kOptions) {
    if (rule.shortName != 0 && rule.shortName == name) return rule;
  }
  std::string message = "invalid option -- " + Quoted(std::string(1, name));
  const std::string_view word = group.substr(1, group.find('=') - 1);
  if (const auto nearest = word.size() > 1 ? NearestLongOption(word) : std::nullopt) {
    message += DidYouMean(Quoted("--" + std::string(*nearest)));
    throw CommandLineError(message, true);
  }
  const char otherCase = platform::ascii::IsUpper(name) ? platform::ascii::ToLower(name)
                                                        : platform::ascii::ToUpper(name);
  for (const OptionSpec& rule : kOptions) {
    if (rule.shortName != 0 && rule.shortName == otherCase) {
      std::string meant{'-', otherCase};
      message += DidYouMean(meant.append(" (--").append(rule.name).append(")"));
    }
  }
  throw CommandLineError(message, true);
}

std::string_view ReadDesignType(std::string_view text) {
  const std::string lower = platform::ascii::ToLower(text);
  for (const DesignType& type : kDesignTypes) {
    if (type.spelling == lower) return type.designType;
  }
  throw CommandLineError("design type " + Quoted(text) + " is neither npn nor pnp (n or p)");
}

// %g gives six significant digits and drops trailing zeros: 100000 becomes "100000", and 1e-9
// becomes "1e-09" without the float's rounding error showing.
std::string BoundText(float bound) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%g", static_cast<double>(bound));
  return text.data();
}

// The dialog answers a value past either end of the design range with the
// same words and no numbers; the command line names the value and the range,
// both ends taken from the rules that give those words.
std::string BeyondRangeMessage(float value, const Quantity& quantity,
                               std::span<const Rejection> rules) {
  float lowest = 0;
  float highest = 0;
  // Only rules that answer with the range message supply a bound; the others have messages of
  // their own and may test something else. An end without such a rule stays 0, and of several for
  // one end the last wins.
  for (const Rejection& rule : rules) {
    if (Trimmed(rule.message) != kBeyondDesignRange) continue;
    if (rule.comparison == Comparison::kBelow) lowest = rule.bound;
    if (rule.comparison == Comparison::kAbove) highest = rule.bound;
  }
  // The first spelling is the one shown in messages, so the quantity must have at least one unit
  // spelling.
  const std::string unit(quantity.unitSpellings.front());
  return std::string(quantity.shortName) + " " + ShortestText(value) + " " + unit +
         " is beyond the design range " + BoundText(lowest) + " to " + BoundText(highest) + " " +
         unit;
}

// The value as the dialog stores it, once it passes the dialog's tests; a
// value they reject is answered by the dialog's own message, or where that
// leaves out the range, by one that names it.
float ReadCheckedQuantity(std::string_view text, const Quantity& quantity,
                          std::span<const Rejection> rules) {
  const float value = ReadQuantity(text, quantity);
  if (const Rejection* rejection = FirstRejection(rules, value)) {
    const std::string_view message = Trimmed(rejection->message);
    if (message == kBeyondDesignRange) {
      std::string beyond = BeyondRangeMessage(value, quantity, rules);
      // Prefixes keep their case: "1Ms" is a million seconds.
      if (rejection->comparison == Comparison::kAbove && ScalePrefixOf(text, quantity) == "M") {
        beyond += " (M is mega, a million; milli is m)";
      }
      throw CommandLineError(beyond);
    }
    throw CommandLineError(std::string(message));
  }
  return value;
}

int ReadScale(std::string_view text) {
  int scale = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
  // from_chars stops at the first character it cannot use, so the end test refuses "3x" and "2.5".
  // Empty text, "+2" and " 2" fail to parse, a number too large for int reports an error, and "0"
  // or "-1" falls below the lower limit.
  if (error != std::errc{} || end != text.data() + text.size() || scale < 1 ||
      scale > kLargestPngScale) {
    throw CommandLineError("scale " + Quoted(text) + " is not a whole number from 1 to " +
                           std::to_string(kLargestPngScale));
  }
  return scale;
}

// What the walk over the arguments has gathered before anything is checked across options.
struct Options {
  bool help = false;
  bool version = false;
  // Tells a bare call, which runs full-screen, from one that has options but no command.
  bool any = false;
  DesignRequest design;
  // Kept as text, a view into the arguments, because --png may come after --scale; it is read once
  // the walk is over.
  std::optional<std::string_view> scale;
};

std::string FileName(std::string_view value, std::string_view option) {
  // Catches "--png=" and an explicitly empty next argument, which count as a value given but name
  // no file.
  if (value.empty()) {
    throw CommandLineError("option '" + std::string(option) + "' needs a file name", true);
  }
  return std::string(value);
}

void Apply(Options& options, const OptionSpec& rule, std::string_view value) {
  options.any = true;
  switch (rule.option) {
    case OptionName::kHelp:
      options.help = true;
      break;
    case OptionName::kVersion:
      options.version = true;
      break;
    case OptionName::kJson:
      options.design.json = true;
      break;
    case OptionName::kPng:
      options.design.pngPath = FileName(value, "--png");
      break;
    case OptionName::kScale:
      options.scale = value;
      break;
    case OptionName::kNetlist:
      options.design.netlistPath = FileName(value, "--netlist");
      break;
    case OptionName::kAsComputed:
      options.design.asComputed = true;
      break;
    case OptionName::kSimulate:
      options.design.simulate = true;
      break;
    case OptionName::kPlot:
      options.design.plotPath = FileName(value, "--plot");
      break;
    case OptionName::kLeakage:
      options.design.worstCaseLeakage = true;
      break;
    case OptionName::kBom:
      options.design.bomPath = FileName(value, "--bom");
      break;
    case OptionName::kKicad:
      options.design.kicadPath = FileName(value, "--kicad");
      break;
  }
}

// Two outputs naming one file would silently replace each other, and
// standard output carries one thing: a file named "-" in place of the text.
void RefuseSharedFiles(const DesignRequest& design) {
  struct Named {
    std::string_view option;
    const std::optional<std::string>* path;
  };
  // A schematic's companions are written too.
  std::optional<std::string> library;
  std::optional<std::string> table;
  if (design.kicadPath && design.kicadPath != kStandardOutputName) {
    KicadCompanions companions = KicadCompanionFiles(*design.kicadPath);
    library = std::move(companions.library);
    table = std::move(companions.table);
  }
  const std::array<Named, 7> outputs{{
      {"--png", &design.pngPath},
      {"--netlist", &design.netlistPath},
      {"--plot", &design.plotPath},
      {"--bom", &design.bomPath},
      {"--kicad", &design.kicadPath},
      {"--kicad", &library},
      {"--kicad", &table},
  }};
  // What prints on standard output beside the design's text.
  const std::array<std::pair<std::string_view, bool>, 2> printed{{
      {"--json", design.json},
      {"--simulate", design.simulate},
  }};
  const auto toStandardOutput = [](const std::optional<std::string>& path) {
    return path == kStandardOutputName;
  };
  const Named* standardOutput = nullptr;
  for (const Named& output : outputs) {
    if (!toStandardOutput(*output.path)) continue;
    if (standardOutput != nullptr) {
      throw CommandLineError(std::string(standardOutput->option) + " and " +
                                 std::string(output.option) +
                                 " cannot both go to standard output ('-')",
                             true);
    }
    standardOutput = &output;
  }
  for (const auto& [option, asked] : printed) {
    if (standardOutput != nullptr && asked) {
      throw CommandLineError(std::string(standardOutput->option) + " - and " + std::string(option) +
                                 " cannot share standard output",
                             true);
    }
  }
  for (std::size_t first = 0; first < outputs.size(); ++first) {
    for (std::size_t second = first + 1; second < outputs.size(); ++second) {
      const auto& a = *outputs[first].path;
      const auto& b = *outputs[second].path;
      if (a && b && !toStandardOutput(a) && !toStandardOutput(b) && SameFile(*a, *b)) {
        throw CommandLineError(std::string(outputs[first].option) + " and " +
                                   std::string(outputs[second].option) + " name the same file " +
                                   Quoted(*b),
                               true);
      }
    }
  }
}

// The argument after the one at `at`, the value of the option spelled so.
std::string_view NextValue(std::span<const std::string_view> arguments, std::size_t& at,
                           const std::string& spelled) {
  if (at + 1 == arguments.size()) {
    throw CommandLineError("option " + Quoted(spelled) + " requires an argument", true);
  }
  // Advances the caller's index, so its loop does not read the value again as an argument. The
  // value is taken whatever it looks like: "--png --json" saves to a file named "--json".
  return arguments[++at];
}

// Names what a design lacks of TYPE, SUPPLY and PULSE, with a whole command
// made of what was typed.
[[noreturn]] void MissingOperands(std::span<const std::string_view> operands) {
  const std::string type = operands.empty() ? "n" : std::string(operands[0]);
  const bool pnp = !type.empty() && platform::ascii::ToLower(type.front()) == 'p';
  const std::string supply = operands.size() > 1 ? std::string(operands[1]) : pnp ? "-12" : "12";
  const std::string example = ", as in 'kelvoran design " + type + " " + supply + " 1ms'";
  switch (operands.size()) {
    case 0:
      throw CommandLineError("design needs TYPE, SUPPLY and PULSE" + example, true);
    case 1:
      throw CommandLineError(
          "SUPPLY and PULSE, the supply voltage and the pulse duration, are "
          "missing after TYPE " +
              Quoted(operands[0]) + example,
          true);
    default:
      throw CommandLineError("PULSE, the pulse duration in seconds, is missing after SUPPLY " +
                                 Quoted(operands[1]) + example,
                             true);
  }
}

// "1 ms" or "12 V": a unit typed apart from its number would be read as
// the next operand, and refused as something it was never meant to be.
void RefuseUnitsApart(std::span<const std::string_view> operands) {
  constexpr std::array<const Quantity*, 3> kNumbers{&kSupplyVoltage, &kPulseDuration,
                                                    &kResistorTolerance};
  for (std::size_t at = 2; at < operands.size() && at - 2 < kNumbers.size(); ++at) {
    if (!IsUnitAlone(operands[at], *kNumbers[at - 2])) continue;
    throw CommandLineError(
        Quoted(operands[at]) + " stands apart from the number before it: write " +
            Quoted(std::string(operands[at - 1]).append(operands[at])) + ", without a space",
        true);
  }
}

void ReadDesign(std::span<const std::string_view> operands, DesignRequest& design) {
  RefuseUnitsApart(operands);
  if (operands.size() < 3) MissingOperands(operands);
  if (operands.size() > 4) {
    throw CommandLineError("too many arguments from " + Quoted(operands[4]), true);
  }
  design.designType = ReadDesignType(operands[0]);
  design.supplyVolts =
      ReadCheckedQuantity(operands[1], kSupplyVoltage, SupplyRejections(design.designType));
  design.pulseSeconds = ReadCheckedQuantity(operands[2], kPulseDuration, kPulseRejections);
  if (operands.size() == 4) {
    // The dialog takes any tolerance; one that is not 1, 5 or 10 means 1 %.
    design.tolerancePercent = ReadQuantity(operands[3], kResistorTolerance);
  }
}

}  // namespace

Command ReadCommandLine(std::span<const std::string_view> arguments) {
  Options options;
  std::vector<std::string_view> operands;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (optionsEnded || !LooksLikeOption(argument)) {
      operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (!argument.starts_with("--")) {
      // A group of short options, "-hV"; one that takes a value takes the
      // rest of the group or, where that is empty, the next argument.
      for (std::size_t at = 1; at < argument.size(); ++at) {
        const OptionSpec& rule = FindShortOption(argument[at], argument);
        if (rule.valueName.empty()) {
          Apply(options, rule, {});
          continue;
        }
        std::string_view value = argument.substr(at + 1);
        if (value.empty()) value = NextValue(arguments, i, std::string{'-', argument[at]});
        Apply(options, rule, value);
        break;
      }
      continue;
    }
    std::string_view name = argument.substr(2);
    std::optional<std::string_view> value;
    if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const OptionSpec& rule = FindLongOption(name, argument);
    const std::string spelled = "--" + std::string(name);
    if (!rule.valueName.empty() && !value) {
      value = NextValue(arguments, i, spelled);
    } else if (rule.valueName.empty() && value) {
      throw CommandLineError("option " + Quoted(spelled) + " doesn't allow an argument", true);
    }
    Apply(options, rule, value.value_or(std::string_view{}));
  }

  Command command;
  if (options.help) {
    command.kind = CommandKind::kHelp;
    return command;
  }
  if (options.version) {
    command.kind = CommandKind::kVersion;
    return command;
  }
  if (operands.empty()) {
    if (options.any) throw CommandLineError("options need the design command", true);
    return command;
  }
  if (operands.front() != kDesignCommand) {
    std::string message = "unknown command " + Quoted(operands.front());
    if (NearestName(operands.front(), std::span(&kDesignCommand, 1))) {
      message += DidYouMean(Quoted(kDesignCommand));
    } else if (const OptionSpec* option = OptionNamed(platform::ascii::ToLower(operands.front()))) {
      // "kelvoran help" meant the option.
      message += DidYouMean(Quoted("--" + std::string(option->name)));
    }
    throw CommandLineError(message, true);
  }
  command.kind = CommandKind::kDesign;
  command.design = options.design;
  if (options.scale) {
    if (!command.design.pngPath) throw CommandLineError("--scale goes with --png", true);
    command.design.pngScale = ReadScale(*options.scale);
  }
  const bool circuitOut = command.design.netlistPath || command.design.Simulates();
  if (command.design.asComputed && !circuitOut && !command.design.kicadPath) {
    throw CommandLineError("--as-computed goes with --netlist, --simulate, --plot or --kicad",
                           true);
  }
  if (command.design.kicadPath && command.design.kicadPath != kStandardOutputName &&
      !command.design.kicadPath->ends_with(kKicadSchematicEnding)) {
    throw CommandLineError("the KiCad schematic " + Quoted(*command.design.kicadPath) +
                           " needs a name ending in " + std::string(kKicadSchematicEnding));
  }
  if (command.design.worstCaseLeakage && !circuitOut) {
    throw CommandLineError("--leakage goes with --netlist, --simulate or --plot", true);
  }
  RefuseSharedFiles(command.design);
  ReadDesign(std::span(operands).subspan(1), command.design);
  return command;
}

std::span<const OptionSpec> CommandLineOptions() {
  return kOptions;
}

KicadCompanions KicadCompanionFiles(const std::string& schematic) {
  const std::filesystem::path folder = std::filesystem::path(schematic).parent_path();
  return {(folder / kicad::kLibraryFileName).string(),
          (folder / kicad::kLibraryTableFileName).string()};
}

// "  -h, --help", or "      --png=FILE" for an option without a short form.
std::string HelpSpelling(const OptionSpec& rule) {
  // Six blanks keep the long names aligned; a short form overwrites positions 2 to 4 and leaves
  // the blank at 5, giving "  -h, ".
  std::string spelling(6, ' ');
  if (rule.shortName != 0) {
    spelling[2] = '-';
    spelling[3] = rule.shortName;
    spelling[4] = ',';
  }
  spelling.append("--").append(rule.name);
  if (!rule.valueName.empty()) spelling.append("=").append(rule.valueName);
  return spelling;
}

namespace {

// Appends `heading` and beside it, from `column` on, the lines of `lines`
// (split at "\n").
void AppendEntry(std::string& text, std::string heading, std::string_view lines,
                 std::size_t column) {
  for (;;) {
    heading.resize(std::max(heading.size() + 1, column), ' ');
    const std::size_t lineEnd = lines.find('\n');
    text.append(heading).append(lines.substr(0, lineEnd)).append("\n");
    if (lineEnd == std::string_view::npos) break;
    lines.remove_prefix(lineEnd + 1);
    heading.clear();
  }
}

}  // namespace

std::string HelpText() {
  std::string text(kHelpOpening);
  for (const OptionSpec& rule : kOptions)
    AppendEntry(text, HelpSpelling(rule), rule.help, kHelpColumn);
  text += "\nExit status:\n";
  for (const platform::ExitStatusMeaning& meaning : platform::kExitStatusMeanings) {
    AppendEntry(text, "  " + std::to_string(ExitCode(meaning.status)), meaning.text,
                kExitStatusColumn);
  }
  text += kHelpClosing;
  return text;
}

}  // namespace kelvoran::cli
