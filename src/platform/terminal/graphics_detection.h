#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/palette.h"
#include "platform/terminal/input_event.h"
#include "platform/terminal/terminal_size.h"

namespace kelvoran::platform::terminal {

using platform::Rgb;

// What the terminal told about itself in answer to the start-up queries.
struct GraphicsSupport {
  bool sixel = false;  // attribute 4 among the device attributes
  bool kitty = false;  // answered the kitty graphics query
  std::optional<CellSize> cellSize;
  // The DECSCUSR sequence that sets the cursor style the terminal reported.
  std::optional<std::string> cursorStyle;
  std::optional<Rgb> background;  // the terminal's default background
  // The cursor's colour: a terminal that tells it can have it set (OSC 12).
  std::optional<Rgb> cursorColour;
  bool answered = false;  // the device attributes, asked last, have come
};

// The id of the kitty graphics query; its answer carries it back.
inline constexpr int kKittyQueryId = 31;

// Who is in front of the program, as far as the queries go.
enum class FrontTerminal : std::uint8_t {
  kPlain,        // a terminal that ignores queries it does not know
  kTmux,         // tmux: the kitty query goes through its passthrough
  kGnuScreen,    // GNU screen shows an APC string as its hardstatus
  kLinuxConsole  // the Linux console prints unknown strings as text
};

// From TERM, and whether TMUX and STY are set. GNU screen inside or around
// tmux counts as screen: a passed-through query would reach it.
FrontTerminal ChooseFrontTerminal(std::string_view term, bool tmuxSet, bool stySet);

// One burst asked once at start-up: the kitty graphics query, the cursor
// style (DECRQSS), the default background (OSC 11), the cursor's colour
// (OSC 12), the cell size in pixels
// (CSI 16 t), and the device attributes last, which every terminal answers,
// so its reply ends the wait. Inside tmux the kitty query goes through its
// passthrough, since only the terminal outside can answer it; GNU screen and
// the Linux console get only what they cannot show as text.
std::string GraphicsQueries(FrontTerminal front);

// Whether the wait goes on after the device attributes: tmux answers them
// itself at once, and the terminal outside answers the kitty query later.
bool AwaitsPassedThroughReply(FrontTerminal front, const GraphicsSupport& support);

// Adds what one reply tells. Replies to anything else change nothing.
void TakeGraphicsReply(const TerminalReply& reply, GraphicsSupport& support);

// Whether the reply is the terminal's device attributes (CSI ? ... c).
bool IsDeviceAttributes(const TerminalReply& reply);

// The cell size a window size in pixels gives, when it looks like a real one.
std::optional<CellSize> PlausibleCellSize(int pixelWidth, int pixelHeight, int columns, int rows);

}  // namespace kelvoran::platform::terminal
