#pragma once

#include "platform/screen_memory.h"
#include "platform/terminal/frame_writer.h"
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
  // Brings the area whose top-left cell is `origin` up to `screen`, writing
  // only what changed since the last Draw. A presenter that writes bytes with
  // unknown effects on the cursor or the pen tells the writer so.
  virtual void Draw(const ScreenMemory& screen, TerminalCell origin, FrameWriter& writer) = 0;
  // Another presenter takes the area over: remove what clearing the terminal
  // does not remove by itself.
  virtual void Leave(FrameWriter& /*writer*/) {}
};

}  // namespace kelvoran::platform::terminal
