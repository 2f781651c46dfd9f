#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/console.h"
#include "support/memory_machine.h"
#include "support/screen_text.h"

namespace kelvoran::testing {

// A console on the in-memory machine, for unit tests of screens and editing.
class ConsoleTest : public ::testing::Test {
 protected:
  std::string Row(int row) const { return TextRow(machine.screen(), row); }
  std::string Colours(int row, const std::map<std::uint8_t, char>& legend) const {
    return ColourRow(machine.screen(), row, legend);
  }
  const platform::TextCell& Cell(int row, int column) const {
    return machine.screen().textCell(row - 1, column - 1);
  }
  // Runs an operation that ends the program and returns how it ended.
  template <typename Operation>
  platform::ProgramEnd Ending(Operation operation) {
    try {
      operation();
    } catch (platform::ProgramEnd& end) {
      return end;
    } catch (const platform::ProgramError& error) {
      try {
        console.FailureReport(error);
      } catch (platform::ProgramEnd& end) {
        return end;
      }
    }
    ADD_FAILURE() << "the program did not end";
    return {};
  }

  platform::MemoryMachine machine;
  console::Console console{machine};
};

// The number of a ProgramError thrown by the operation, or nullopt.
template <typename Operation>
std::optional<int> ErrorNumberOf(Operation operation) {
  try {
    operation();
  } catch (const platform::ProgramError& error) {
    return error.number();
  }
  return std::nullopt;
}

}  // namespace kelvoran::testing
