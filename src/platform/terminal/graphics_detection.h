#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/input_event.h"
#include "platform/terminal_graphics/indexed_image.h"

namespace kelvoran::platform::terminal {

using terminal_graphics::CellSize;

// What the terminal told about its pixel graphics in answer to the queries.
struct GraphicsSupport {
  bool sixel = false;  // attribute 4 among the device attributes
  bool kitty = false;  // answered the kitty graphics query
  std::optional<CellSize> cellSize;
  bool answered = false;  // the device attributes, asked last, have come
};

// The id of the kitty graphics query; its answer carries it back.
inline constexpr int kKittyQueryId = 31;

// One burst asked once at start-up: the kitty graphics query, the cell size
// in pixels (CSI 16 t), and the device attributes last, which every terminal
// answers, so its reply ends the wait. Inside tmux the kitty query goes
// through its passthrough, since only the terminal outside can answer it.
std::string GraphicsQueries(bool insideTmux);

// Adds what one reply tells. Replies to anything else change nothing.
void TakeGraphicsReply(const TerminalReply& reply, GraphicsSupport& support);

// The cell size a window size in pixels gives, when it looks like a real one.
std::optional<CellSize> PlausibleCellSize(int pixelWidth, int pixelHeight, int columns, int rows);

}  // namespace kelvoran::platform::terminal
