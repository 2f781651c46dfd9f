#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/palette.h"
#include "platform/screen_memory.h"
#include "platform/terminal/frame_writer.h"
#include "platform/terminal/screen_layout.h"
#include "platform/terminal/terminal_size.h"

namespace kelvoran::platform::terminal {

// Draws one kind of screen into the terminal area the renderer gives it. The
// renderer owns the layout, the clearing and the cursor; a presenter owns the
// area's content while its kind of screen is shown.
class ScreenPresenter {
 public:
  virtual ~ScreenPresenter() = default;

  // The area no longer shows anything this presenter drew (cleared, resized,
  // or another presenter drew there): the next Draw draws everything.
  virtual void Forget() = 0;
  // The terminal was given up and taken again: besides the area, anything it
  // held for this presenter is gone too.
  virtual void Lost() { Forget(); }
  // Brings the area the layout gives up to `screen`, writing only what
  // changed since the last Draw. A presenter that writes bytes with unknown
  // effects on the cursor or the pen tells the writer so.
  virtual void Draw(const ScreenMemory& screen, const ScreenLayout& layout,
                    FrameWriter& writer) = 0;
  // A presenter of pixels: the cells its picture takes in a terminal of
  // `terminal` cells, nothing where the picture cannot stand there at its own
  // pixels or more. A presenter of characters has no picture; the renderer
  // lays its rows out.
  virtual std::optional<TerminalSize> PictureCells(TerminalSize /*terminal*/) const {
    return std::nullopt;
  }
  // Another presenter takes the area over: remove what clearing the terminal
  // does not remove by itself.
  virtual void Leave(FrameWriter& /*writer*/) {}
  // The terminal's cells have a new size in pixels (after a resize); only a
  // presenter that draws pixels minds.
  virtual void SetCellSize(CellSize /*cell*/) {}
  // Whether the terminal is to be cleared line by line before this presenter
  // draws everything again: kitty frees a picture's data when the whole
  // display is erased, but keeps it when its lines are.
  virtual bool ClearsLineByLine() const { return false; }
  // Whether the last Draw stopped with the cursor at the picture's corner,
  // the rest held back until the terminal has surely put its own cursor
  // there; the next Draw sends it.
  virtual bool AwaitsCursor() const { return false; }
  // What every way out writes first, for what this presenter may have left
  // that giving the terminal back does not clear.
  virtual std::string Farewell() const { return {}; }
};

// How this terminal can show the graphics screen, as start-up found out.
struct GraphicsOutput {
  enum class Kind : std::uint8_t {
    kKitty,       // pixels by the kitty graphics protocol
    kSixel,       // pixels as sixel, scaled to `cell`
    kHalfBlocks,  // the Linux console: half-block characters
    kShades,      // the Linux console without half blocks: shade characters
    kBraille,     // any other terminal: braille cells
    kLines,       // a locale without braille or blocks: ASCII strokes
  };
  Kind kind = Kind::kBraille;
  std::optional<CellSize> cell;   // the terminal's cell size in pixels, where it is known
  bool throughTmux = false;       // kitty pictures go through tmux's passthrough
  bool diagonalArrows = true;     // the font and the character set have them
  std::optional<Rgb> background;  // the terminal's own background, where it said
};

// The presenters of the graphics screen: the picture where the terminal shows
// pixels and has room for it, else the cells.
struct GraphicsPresenters {
  std::unique_ptr<ScreenPresenter> picture;  // none: the terminal shows no pixels
  std::unique_ptr<ScreenPresenter> cells;
};

// Makes the presenters of the graphics screen; the program's entry point hands
// the terminal frontend the one that knows the pixel and character encoders.
using GraphicsPresenterMaker = std::function<GraphicsPresenters(const GraphicsOutput& output)>;

}  // namespace kelvoran::platform::terminal
