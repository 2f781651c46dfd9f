#pragma once

#include "platform/terminal/screen_presenter.h"
#include "platform/terminal_graphics/braille_frame.h"

namespace kelvoran::platform::terminal_graphics {

// Shows the graphics screen in a terminal without pixel graphics: every cell a
// braille character in its two colours, or the text written there (see
// BrailleFrame). Only cells that changed since the last Draw are written.
class BraillePresenter final : public terminal::ScreenPresenter {
 public:
  void Forget() override { known_ = false; }
  void Draw(const ScreenMemory& screen, terminal::TerminalCell origin,
            terminal::FrameWriter& writer) override;

 private:
  bool known_ = false;
  FallbackFrame shown_{};  // what the terminal shows
};

}  // namespace kelvoran::platform::terminal_graphics
