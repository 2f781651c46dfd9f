#include "cli/run_command_line.h"

#include <signal.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/command_line_error.h"
#include "cli/design_run.h"
#include "cli/output_files.h"
#include "cli/screen_png.h"
#include "cli/value_file_check.h"
#include "design/compute_components.h"
#include "kelvoran_version.h"
#include "kicad/monostable_schematic.h"
#include "kicad/symbol_library.h"
#include "platform/exit_status.h"
#include "platform/utf8.h"
#include "quantity_text/shortest_text.h"
#include "reports/bill_of_materials.h"
#include "reports/design_report.h"
#include "reports/simulation_report.h"
#include "simulation/ngspice_process.h"
#include "simulation/simulation.h"
#include "simulation/spice_netlist.h"
#include "simulation/timing_plot.h"

namespace kelvoran::cli {

namespace {

constexpr std::string_view kProgramName = "kelvoran";

// Each line of the message behind the program's name.
void Complain(std::ostream& err, std::string_view message) {
  for (;;) {
    const std::size_t lineEnd = message.find('\n');
    err << kProgramName << ": " << message.substr(0, lineEnd) << '\n';
    if (lineEnd == std::string_view::npos) return;
    message.remove_prefix(lineEnd + 1);
  }
}

// A tolerance typed that has no series of its own gets the 1 % series, as in
// the dialog; a script is told so.
void NoteSeries(const DesignRequest& request, std::ostream& err) {
  if (!request.tolerancePercent) return;
  const ToleranceSeries& series = SeriesFor(*request.tolerancePercent);
  if (series.tolerancePercent == *request.tolerancePercent) return;
  Complain(err, "tolerance " + ShortestText(*request.tolerancePercent) +
                    " % is not 1, 5 or 10: the " + ShortestText(series.tolerancePercent) +
                    " % series (" + std::string(series.name) + ") is used");
}

// The whole file, or none where nothing stands at the path.
std::optional<std::string> ReadIfThere(const std::filesystem::path& path) {
  std::error_code failed;
  if (!std::filesystem::exists(path, failed) && !failed) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (failed || !file) {
    throw std::runtime_error("cannot read '" + path.string() + "': " +
                             (failed ? failed.message() : std::string(std::strerror(errno))));
  }
  return text;
}

// Beside a schematic KiCad needs its symbols' library, and that library in
// the folder's table: a table there already keeps its entries.
void AddKicadCompanions(const std::string& schematic, std::vector<OutputFile>& files) {
  const auto [library, table] = KicadCompanionFiles(schematic);
  files.push_back({library, kicad::SymbolLibraryFile()});
  try {
    if (auto updated = kicad::LibraryTableWithOurs(ReadIfThere(table))) {
      files.push_back({table, std::move(*updated)});
    }
  } catch (const std::invalid_argument& refused) {
    throw std::runtime_error("cannot add the symbol library to '" + table + "': " + refused.what());
  }
}

// Writes the bytes to standard output and flushes it. A file size limit is
// an error of the write there as it is for a file (EFBIG, not a silent end
// by SIGXFSZ); a reader that goes still ends the program by SIGPIPE, as it
// does any filter. Nothing where it is written, else ": REASON", or "" where
// none is known.
std::optional<std::string> WriteStandardOutput(std::ostream& out, std::string_view bytes) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  const bool taken = ::sigaction(SIGXFSZ, nullptr, &before) == 0 && before.sa_handler == SIG_DFL &&
                     ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
  errno = 0;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  const int error = errno;
  if (taken) ::sigaction(SIGXFSZ, &before, nullptr);
  if (out) return std::nullopt;
  return error == 0 ? std::string() : ": " + std::string(std::strerror(error));
}

int MakeDesign(const DesignRequest& request, std::ostream& out, std::ostream& err,
               const std::filesystem::path& driveRoot) {
  // The value file the design reads: one that is missing, unreadable or empty
  // is named before the design starts, and nothing is created.
  const std::string_view valueFile = SeriesFor(request.tolerancePercent.value_or(0.0f)).valueFile;
  if (const auto problem = ValueFileProblem(driveRoot, valueFile)) {
    Complain(err, *problem);
    return ExitCode(platform::ExitStatus::kNoValueFile);
  }
  HeadlessMachine machine(driveRoot);
  const DesignOutcome outcome = RunDesign(request, machine, request.pngPath.has_value());
  if (outcome.failure) {
    err << platform::Cp437ToUtf8(outcome.failure->reportLine) << '\n';
    if (const auto note = DamagedValueFileNote(driveRoot, valueFile, outcome.failure->reportLine)) {
      Complain(err, *note);
    }
    return outcome.failure->exitCode;
  }
  NoteSeries(request, err);
  // Outputs that are one file, or standard output too, would garble each
  // other: refused before anything is simulated or written.
  std::vector<std::filesystem::path> paths;
  for (const auto* path : {&request.pngPath, &request.bomPath, &request.plotPath,
                           &request.netlistPath, &request.kicadPath}) {
    if (*path && **path != kStandardOutputName) paths.emplace_back(**path);
  }
  if (request.kicadPath && *request.kicadPath != kStandardOutputName) {
    const auto [library, table] = KicadCompanionFiles(*request.kicadPath);
    paths.emplace_back(library);
    paths.emplace_back(table);
  }
  try {
    RefuseClashes(paths);
  } catch (const OutputClash& clash) {
    Complain(err, clash.what());
    return ExitCode(platform::ExitStatus::kWrongUse);
  }
  // Every file is made before any is written, and they are written all or
  // none: a design that cannot be drawn, simulated or saved leaves no file.
  // A file named "-" goes to standard output in place of the design's text,
  // before the others are put in place, so that it too is all or none.
  std::vector<OutputFile> files;
  std::optional<Simulation> simulation;
  // The parts as they are, as computed and with C1's leakage where asked for.
  NetlistOptions netlist = kSimulatedCircuit;
  netlist.asAdvised = !request.asComputed;
  netlist.worstCaseLeakage = request.worstCaseLeakage;
  std::optional<std::string> standardOutput;
  try {
    if (request.Simulates()) simulation = SimulateDesign(outcome.result, netlist);
    const auto place = [&](const std::string& path, std::string bytes) {
      if (path == kStandardOutputName) {
        standardOutput = std::move(bytes);
      } else {
        files.push_back({path, std::move(bytes)});
      }
    };
    if (request.pngPath) {
      place(*request.pngPath, EncodeScreenPng(machine.screen(), request.pngScale));
    }
    if (request.bomPath) place(*request.bomPath, PartsListCsv(outcome.result));
    if (request.plotPath) {
      place(*request.plotPath,
            TimingPlotFile(*request.plotPath, LayOutTimingPlot(outcome.result, *simulation)));
    }
    if (request.netlistPath) {
      place(*request.netlistPath, SpiceNetlist(outcome.result, netlist));
    }
    if (request.kicadPath) {
      place(*request.kicadPath, kicad::MonostableSchematic(outcome.result, !request.asComputed,
                                                           "kelvoran " KELVORAN_VERSION));
      if (*request.kicadPath != kStandardOutputName) AddKicadCompanions(*request.kicadPath, files);
    }
    FileWrites writes(files);
    if (standardOutput) {
      if (const auto failure = WriteStandardOutput(out, *standardOutput)) {
        throw std::runtime_error("cannot write standard output" + *failure);
      }
    }
    writes.Commit();
  } catch (const std::bad_alloc&) {
    throw;  // no file was written; the top says why
  } catch (const std::exception& failure) {
    Complain(err, failure.what());
    return ExitCode(platform::ExitStatus::kFailed);
  }
  if (standardOutput) return ExitCode(platform::ExitStatus::kDone);
  const Simulation* shown = request.simulate && simulation ? &*simulation : nullptr;
  std::string text;
  if (request.json) {
    text = DesignJson({request.supplyVolts, request.pulseSeconds, request.tolerancePercent},
                      outcome.result, shown);
  } else {
    text = DesignText(outcome.result);
    if (shown != nullptr) text += SimulationText(outcome.result, *shown);
  }
  if (const auto failure = WriteStandardOutput(out, text)) {
    // The files, if any, are written: a status of its own says so.
    Complain(err, "write error on standard output" + *failure);
    return ExitCode(platform::ExitStatus::kStandardOutputFailed);
  }
  return ExitCode(platform::ExitStatus::kDone);
}

}  // namespace

std::optional<int> RunCommandLine(std::span<const std::string_view> arguments, std::ostream& out,
                                  std::ostream& err, const std::filesystem::path& driveRoot,
                                  bool outIsTerminal) {
  Command command;
  try {
    command = ReadCommandLine(arguments);
  } catch (const CommandLineError& error) {
    Complain(err, error.what());
    if (error.showUsage()) err << kUsageLine << '\n' << kTryHelp << '\n';
    return ExitCode(platform::ExitStatus::kWrongUse);
  }

  // A picture's bytes would only garble the terminal, as a compressor's would.
  if (command.kind == CommandKind::kDesign && outIsTerminal &&
      command.design.pngPath == kStandardOutputName) {
    Complain(err, "--png - writes no picture to a terminal: redirect standard output (> FILE)");
    return ExitCode(platform::ExitStatus::kWrongUse);
  }
  int status = ExitCode(platform::ExitStatus::kDone);
  switch (command.kind) {
    case CommandKind::kFullScreen:
      return std::nullopt;
    case CommandKind::kHelp:
      out << HelpText();
      break;
    case CommandKind::kVersion:
      out << kProgramName << ' ' << KELVORAN_VERSION << '\n';
      break;
    case CommandKind::kDesign:
      status = MakeDesign(command.design, out, err, driveRoot);
      break;
  }
  errno = 0;
  out.flush();
  if (!out && status == ExitCode(platform::ExitStatus::kDone)) {
    // The files, if any, are written: a status of its own says so.
    const int error = errno;
    Complain(err, error == 0
                      ? std::string("write error on standard output")
                      : "write error on standard output: " + std::string(std::strerror(error)));
    return ExitCode(platform::ExitStatus::kStandardOutputFailed);
  }
  return status;
}

}  // namespace kelvoran::cli
