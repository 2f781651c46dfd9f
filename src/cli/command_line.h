#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelvoran::cli {

// One design asked for on the command line, and what to make of it.
struct DesignRequest {
  std::string designType;  // "N" or "P"
  float supplyVolts = 0;   // as entered, negative for PNP
  float pulseSeconds = 0;
  // As entered; none stands for the dialog's empty answer, the 1 % series.
  std::optional<float> tolerancePercent;
  bool json = false;
  std::optional<std::string> pngPath;  // kStandardOutputName: standard output
  int pngScale = 1;
  std::optional<std::string> netlistPath;  // likewise
  bool asComputed = false;
  // Put in an electrolytic C1's worst-case leakage.
  bool worstCaseLeakage = false;
  // Simulate the circuit with ngspice and report what it shows.
  bool simulate = false;
  // The timing diagram of that simulation: SVG, or PNG for a name ending in ".png".
  std::optional<std::string> plotPath;
  // The parts list of the circuit as advised, as CSV.
  std::optional<std::string> bomPath;
  // The circuit as a KiCad 6 schematic, a name ending in ".kicad_sch"; its
  // symbol library and the library's table go beside it.
  std::optional<std::string> kicadPath;

  // Whether anything asks for the simulation.
  bool Simulates() const { return simulate || plotPath.has_value(); }
};

enum class CommandKind { kFullScreen, kHelp, kVersion, kDesign };

enum class OptionName {
  kHelp,
  kVersion,
  kJson,
  kPng,
  kScale,
  kNetlist,
  kAsComputed,
  kSimulate,
  kPlot,
  kLeakage,
  kBom,
  kKicad
};

// One option of the command line, as --help lists it.
struct OptionSpec {
  std::string_view name;  // the long form, behind "--"
  char shortName;         // the short form, behind "-"; 0 for none
  OptionName option;
  std::string_view valueName;  // what the option takes, empty for nothing
  std::string_view help;       // one line of --help per '\n'
};

// Every option the command line knows, in the order --help lists them.
std::span<const OptionSpec> CommandLineOptions();

// The file name that stands for standard output.
inline constexpr std::string_view kStandardOutputName = "-";

// How a KiCad schematic's name ends, and the files KiCad needs beside it:
// the symbol library and its table.
inline constexpr std::string_view kKicadSchematicEnding = ".kicad_sch";
struct KicadCompanions {
  std::string library;
  std::string table;
};
KicadCompanions KicadCompanionFiles(const std::string& schematic);

struct Command {
  CommandKind kind = CommandKind::kFullScreen;
  DesignRequest design;
};

inline constexpr int kLargestPngScale = 8;

// Reads the arguments behind the program's name, GNU style: options may
// stand anywhere, "--name=value" or "--name value", short forms "-h" (also
// grouped, "-hV"), "--" ends the options, and a negative number or a lone
// "-" is a value, not an option. A design is checked as the
// entry dialog checks it. Throws CommandLineError for anything wrong.
Command ReadCommandLine(std::span<const std::string_view> arguments);

// The one line that sums up how the program is called.
extern const std::string_view kUsageLine;
// The line after it: where the whole usage is.
extern const std::string_view kTryHelp;
// What --help prints.
std::string HelpText();

}  // namespace kelvoran::cli
