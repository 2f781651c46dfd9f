#pragma once

#include <memory>

#include "platform/terminal/screen_presenter.h"
#include "platform/terminal_graphics/block_frame.h"
#include "platform/terminal_graphics/braille_frame.h"
#include "platform/terminal_graphics/line_frame.h"

namespace kelvoran::platform::terminal_graphics {

// How a terminal without pixel graphics shows the graphics screen: the frame
// of characters in two colours per cell that a function makes of it.
using FallbackFrameOf = FallbackFrame (*)(const ScreenMemory& screen);

// A form of cells: how it draws the screen, and how its cells mark strokes,
// for rows of drawing shown in one terminal row.
struct CellForm {
  FallbackFrameOf frameOf;
  const CellInkCode* ink;
};

inline const CellForm kBrailleForm{BrailleFrame, &kBrailleInk};
inline const CellForm kHalfBlockForm{HalfBlockFrame, &kHalfBlockInk};
inline const CellForm kShadeForm{ShadeFrame, &kShadeInk};
inline const CellForm kLineForm{LineFrame, &kLineInk};

// Where a cell holds an arrowhead (ScreenMemory::MarkArrow), its character
// is an arrow in the arrowhead's colour instead: the dots would lose the
// arrowhead. A diagonal arrow where the font and the character set have
// them, else the ASCII letter for its point, `v` for one that points down
// (away from the base, NPN) and `^` for one that points up (at the base, PNP).
enum class Arrowheads : std::uint8_t { kAsArrows, kAsLetters };

// Puts the screen's arrowheads into the frame as arrows, on the ground of
// their cells.
void ShowArrowheads(const ScreenMemory& screen, FallbackFrame& frame,
                    Arrowheads arrowheads = Arrowheads::kAsArrows);

// Shows the graphics screen in a terminal without pixel graphics: every cell a
// character in its two colours (braille dots, or blocks on the Linux console),
// or the text written there; where the layout shows several screen rows in
// one terminal row, their cells put together. Only cells that changed since
// the last Draw are written.
class FallbackPresenter final : public terminal::ScreenPresenter {
 public:
  explicit FallbackPresenter(const CellForm& form = kBrailleForm,
                             Arrowheads arrowheads = Arrowheads::kAsArrows)
      : form_(form), arrowheads_(arrowheads) {}

  void Forget() override { known_ = false; }
  void Draw(const ScreenMemory& screen, const terminal::ScreenLayout& layout,
            terminal::FrameWriter& writer) override;

 private:
  CellForm form_;
  Arrowheads arrowheads_;
  bool known_ = false;
  // What the terminal shows, made at the first Draw: not at start-up, where
  // the title screen and the dialog, which come first, are text.
  std::unique_ptr<FallbackFrame> shown_;
};

}  // namespace kelvoran::platform::terminal_graphics
