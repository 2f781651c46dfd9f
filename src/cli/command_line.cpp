#include "cli/command_line.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <vector>

#include "cli/command_line_error.h"
#include "cli/design_quantity.h"
#include "entry/entry_limits.h"

namespace kelvoran::cli {

const std::string_view kUsageLine =
    "Usage: kelvoran [--help | --version | design TYPE SUPPLY PULSE [TOLERANCE] [OPTION]...]";

const std::string_view kHelpText =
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
    "  TOLERANCE  resistor tolerance series, 1, 5 or 10 percent (5, 5%); without it,\n"
    "             and for any other value, the 1 % series\n"
    "Numbers may carry a scale prefix (p, n, u, m, k, M, G) and their unit.\n"
    "\n"
    "Options:\n"
    "      --json            print the design as one JSON object instead of text\n"
    "      --png=FILE        save the design screen as a PNG picture, 640x480 pixels\n"
    "      --scale=N         enlarge that picture N times (1 to 8)\n"
    "      --netlist=FILE    save the circuit as a SPICE netlist for 'ngspice -b',\n"
    "                        with the remedy the design check advises fitted\n"
    "      --simulate        simulate the circuit with ngspice and print its pulse,\n"
    "                        its peak voltages and currents and its resistors' powers\n"
    "                        beside the expected figures (needs the package ngspice)\n"
    "      --as-computed     make the netlist and the simulation the circuit exactly\n"
    "                        as computed\n"
    "      --leakage         give an electrolytic C1 its worst-case leakage in the\n"
    "                        netlist and the simulation\n"
    "      --help            display this help and exit\n"
    "      --version         output version information and exit\n"
    "\n"
    "Exit status: 0 when the design is done, 1 when an output file cannot be\n"
    "written, 2 for a wrong command line or a design the entry dialog would\n"
    "reject, 255 when a value file fails (the failure report's line on stderr).\n"
    "\n"
    "Full documentation: man kelvoran\n";

namespace {

enum class OptionName { help, version, json, png, scale, netlist, asComputed, simulate, leakage };

struct OptionSpec {
  std::string_view name;
  OptionName option;
  bool takesValue;
};

constexpr std::array<OptionSpec, 9> kOptions{{
    {"help", OptionName::help, false},
    {"version", OptionName::version, false},
    {"json", OptionName::json, false},
    {"png", OptionName::png, true},
    {"scale", OptionName::scale, true},
    {"netlist", OptionName::netlist, true},
    {"as-computed", OptionName::asComputed, false},
    {"simulate", OptionName::simulate, false},
    {"leakage", OptionName::leakage, false},
}};

struct DesignType {
  std::string_view spelling;
  std::string_view designType;
};

constexpr std::array<DesignType, 4> kDesignTypes{{
    {"n", "N"},
    {"npn", "N"},
    {"p", "P"},
    {"pnp", "P"},
}};

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// Whether two names lead to one file, through "." and "..", links and the
// working folder, whether or not it exists yet (a name that does not exist
// is made absolute first: weakly_canonical leaves a relative one as it is).
bool SameFile(const std::string& first, const std::string& second) {
  namespace fs = std::filesystem;
  std::error_code failed;
  const auto resolved = [&](const std::string& name) {
    const fs::path absolute = fs::absolute(name, failed);
    return failed ? fs::path() : fs::weakly_canonical(absolute, failed);
  };
  const fs::path a = resolved(first);
  const fs::path b = failed ? fs::path() : resolved(second);
  if (failed) return fs::path(first).lexically_normal() == fs::path(second).lexically_normal();
  return a == b;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A negative number ("-12", "-.5") is a value; anything else that starts
// with a dash is an option.
bool LooksLikeOption(std::string_view argument) {
  if (argument.size() < 2 || argument.front() != '-') return false;
  const char next = argument[1];
  return !((next >= '0' && next <= '9') || next == '.');
}

const OptionSpec& FindOption(std::string_view name, std::string_view argument) {
  for (const OptionSpec& rule : kOptions) {
    if (rule.name == name) return rule;
  }
  if (argument.starts_with("--")) {
    throw CommandLineError("unrecognized option " + Quoted(argument), true);
  }
  throw CommandLineError("invalid option -- " + Quoted(argument.substr(1, 1)), true);
}

std::string_view ReadDesignType(std::string_view text) {
  const std::string lower = Lower(text);
  for (const DesignType& type : kDesignTypes) {
    if (type.spelling == lower) return type.designType;
  }
  throw CommandLineError("design type " + Quoted(text) + " is neither npn nor pnp (n or p)");
}

// The value as the dialog stores it, once it passes the dialog's tests; a
// value they reject is answered by the dialog's own message.
float ReadCheckedQuantity(std::string_view text, const Quantity& quantity,
                          std::span<const Rejection> rules) {
  const float value = ReadQuantity(text, quantity);
  if (const Rejection* rejection = FirstRejection(rules, value)) {
    throw CommandLineError(std::string(Trimmed(rejection->message)));
  }
  return value;
}

int ReadScale(std::string_view text) {
  int scale = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
  if (error != std::errc{} || end != text.data() + text.size() || scale < 1 ||
      scale > kLargestPngScale) {
    throw CommandLineError("scale " + Quoted(text) + " is not a whole number from 1 to " +
                           std::to_string(kLargestPngScale));
  }
  return scale;
}

struct Options {
  bool help = false;
  bool version = false;
  bool any = false;
  DesignRequest design;
  std::optional<std::string_view> scale;
};

void Apply(Options& options, const OptionSpec& rule, std::string_view value) {
  options.any = true;
  switch (rule.option) {
    case OptionName::help:
      options.help = true;
      break;
    case OptionName::version:
      options.version = true;
      break;
    case OptionName::json:
      options.design.json = true;
      break;
    case OptionName::png:
      if (value.empty()) throw CommandLineError("option '--png' needs a file name", true);
      options.design.pngPath = std::string(value);
      break;
    case OptionName::scale:
      options.scale = value;
      break;
    case OptionName::netlist:
      if (value.empty()) throw CommandLineError("option '--netlist' needs a file name", true);
      options.design.netlistPath = std::string(value);
      break;
    case OptionName::asComputed:
      options.design.asComputed = true;
      break;
    case OptionName::simulate:
      options.design.simulate = true;
      break;
    case OptionName::leakage:
      options.design.worstCaseLeakage = true;
      break;
  }
}

// Two outputs naming one file would silently replace each other.
void RefuseSharedFiles(const DesignRequest& design) {
  struct Named {
    std::string_view option;
    const std::optional<std::string>* path;
  };
  const std::array<Named, 2> outputs{{
      {"--png", &design.pngPath},
      {"--netlist", &design.netlistPath},
  }};
  for (std::size_t first = 0; first < outputs.size(); ++first) {
    for (std::size_t second = first + 1; second < outputs.size(); ++second) {
      const auto& a = *outputs[first].path;
      const auto& b = *outputs[second].path;
      if (a && b && SameFile(*a, *b)) {
        throw CommandLineError(std::string(outputs[first].option) + " and " +
                                   std::string(outputs[second].option) + " name the same file " +
                                   Quoted(*b),
                               true);
      }
    }
  }
}

void ReadDesign(std::span<const std::string_view> operands, DesignRequest& design) {
  if (operands.size() < 3) {
    throw CommandLineError("design needs TYPE, SUPPLY and PULSE", true);
  }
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
    const bool isLong = argument.starts_with("--");
    std::string_view name = argument.substr(isLong ? 2 : 1);
    std::optional<std::string_view> value;
    if (const std::size_t equals = name.find('='); isLong && equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    // Short options do not exist, so "-x" is never looked up by its name.
    const OptionSpec& rule = FindOption(isLong ? name : std::string_view{}, argument);
    if (rule.takesValue && !value) {
      if (i + 1 == arguments.size()) {
        throw CommandLineError(
            "option " + Quoted("--" + std::string(name)) + " requires an argument", true);
      }
      value = arguments[++i];
    } else if (!rule.takesValue && value) {
      throw CommandLineError(
          "option " + Quoted("--" + std::string(name)) + " doesn't allow an argument", true);
    }
    Apply(options, rule, value.value_or(std::string_view{}));
  }

  Command command;
  if (options.help) {
    command.kind = CommandKind::help;
    return command;
  }
  if (options.version) {
    command.kind = CommandKind::version;
    return command;
  }
  if (operands.empty()) {
    if (options.any) throw CommandLineError("options need the design command", true);
    return command;
  }
  if (operands.front() != "design") {
    throw CommandLineError("unknown command " + Quoted(operands.front()), true);
  }
  command.kind = CommandKind::design;
  command.design = options.design;
  if (options.scale) {
    if (!command.design.pngPath) throw CommandLineError("--scale goes with --png", true);
    command.design.pngScale = ReadScale(*options.scale);
  }
  const bool circuitOut = command.design.netlistPath || command.design.Simulates();
  if (command.design.asComputed && !circuitOut) {
    throw CommandLineError("--as-computed goes with --netlist or --simulate", true);
  }
  if (command.design.worstCaseLeakage && !circuitOut) {
    throw CommandLineError("--leakage goes with --netlist or --simulate", true);
  }
  RefuseSharedFiles(command.design);
  ReadDesign(std::span(operands).subspan(1), command.design);
  return command;
}

}  // namespace kelvoran::cli
