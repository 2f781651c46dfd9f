#pragma once

#include <optional>

#include "cli/command_line.h"
#include "cli/headless_machine.h"
#include "design/design_result.h"
#include "platform/program_error.h"

namespace kelvoran::cli {

struct DesignOutcome {
  DesignResult result;
  // Set when the design ended in the failure report: its exit status and the
  // report's message line.
  std::optional<platform::ProgramEnd> failure;
};

// Computes the components on the machine for the request's answers, as the
// full-screen program does once the entry dialog has recorded them. With
// `drawScreen` the design screen follows, so the machine's screen ends as the
// full-screen program's stands waiting for its answer.
DesignOutcome RunDesign(const DesignRequest& request, HeadlessMachine& machine, bool drawScreen);

}  // namespace kelvoran::cli
