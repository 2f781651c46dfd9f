#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "driver/program.h"
#include "platform/terminal_graphics/braille_frame.h"
#include "platform/terminal_graphics/fallback_cell.h"
#include "platform/terminal_graphics/fallback_presenter.h"
#include "support/memory_machine.h"
#include "support/pty_terminal.h"

namespace kelvoran::testing {

// The design screen as the same keys leave it on the in-memory machine.
inline platform::ScreenMemory InMemoryDesignScreen(std::string_view keys) {
  platform::MemoryMachine machine{KELVORAN_DRIVE_DIR};
  machine.Type(std::string(keys));
  try {
    RunProgram(machine);
  } catch (const platform::ScriptExhausted&) {
    if (machine.screen().mode() == platform::ScreenMode::kGraphics) return machine.screen();
  }
  throw std::runtime_error("the session did not stop at the design screen");
}

// That screen in a fallback form (BrailleFrame, HalfBlockFrame), its
// arrowheads as arrows.
inline platform::terminal_graphics::FallbackFrame InMemoryFallbackFrame(
    std::string_view keys,
    platform::terminal_graphics::FallbackFrame (*form)(const platform::ScreenMemory&) =
        platform::terminal_graphics::BrailleFrame) {
  const platform::ScreenMemory screen = InMemoryDesignScreen(keys);
  platform::terminal_graphics::FallbackFrame frame = form(screen);
  platform::terminal_graphics::ShowArrowheads(screen, frame);
  return frame;
}

// The first of the 80 x 30 cells where the terminal does not show the frame
// of a fallback form, as "row,column: what differs"; nothing where it shows
// every one. A blank's foreground is not shown, so it is not compared.
//
// The design screen comes in pieces, its question before the rows under it:
// a test waits until this finds nothing (ComesToShow).
inline std::optional<std::string> FirstCellNotShown(
    const PtyTerminal& terminal, const platform::terminal_graphics::FallbackFrame& frame) {
  for (int row = 1; row <= 30; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const auto& cell = frame[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
      const char32_t shown = terminal.screen().Character(row, column);
      const char* difference = nullptr;
      if (shown != cell.character) {
        difference = "character";
      } else if (terminal.screen().Background(row, column) != cell.backgroundRgb()) {
        difference = "background";
      } else if (cell.character != U' ' &&
                 terminal.screen().Foreground(row, column) != cell.foregroundRgb()) {
        difference = "foreground";
      }
      if (difference != nullptr) {
        char text[128];
        std::snprintf(text, sizeof text, "%d,%d: another %s (U+%04X in place of U+%04X)", row,
                      column, difference, static_cast<unsigned>(shown),
                      static_cast<unsigned>(cell.character));
        return std::string(text);
      }
    }
  }
  return std::nullopt;
}

// Waits until the terminal shows every cell of the frame, as a test assertion.
inline ::testing::AssertionResult ComesToShow(
    PtyTerminal& terminal, const platform::terminal_graphics::FallbackFrame& frame) {
  if (terminal.WaitUntil([&] { return !FirstCellNotShown(terminal, frame); })) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the design screen differs at "
                                       << FirstCellNotShown(terminal, frame).value_or("?") << ":\n"
                                       << terminal.ScreenDump();
}

}  // namespace kelvoran::testing
