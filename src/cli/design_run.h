#pragma once

#include <optional>

#include "cli/command_line.h"
#include "cli/headless_machine.h"
#include "platform/program_error.h"
#include "shared/monostable_design.h"

namespace kelvoran::cli {

struct DesignOutcome {
  MonostableDesign design;
  // Set when the design ended in the failure report: exit code 255 and the
  // report's message line.
  std::optional<platform::ProgramEnd> failure;
};

// Runs the full-screen program's design stages on the machine for the
// request's answers, as if the entry dialog had recorded them. With
// `drawScreen` the schematic and the results panel follow the computation,
// so the machine's screen ends as the design screen stands waiting for its
// answer; without it only the components are computed.
DesignOutcome RunDesign(const DesignRequest& request, HeadlessMachine& machine, bool drawScreen);

}  // namespace kelvoran::cli
