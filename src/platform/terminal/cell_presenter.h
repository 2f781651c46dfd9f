#pragma once

#include <vector>

#include "platform/terminal/screen_presenter.h"

namespace kelvoran::platform::terminal {

// Shows a screen as a grid of coloured characters: the text screen itself, or
// the text that output left in the cells of the graphics screen, on black.
class CellPresenter final : public ScreenPresenter {
 public:
  enum class Source { textScreen, graphicsCellText };
  explicit CellPresenter(Source source) : source_(source) {}

  void Forget() override { known_ = false; }
  void Draw(const ScreenMemory& screen, TerminalCell origin, FrameWriter& writer) override;

 private:
  TextCell CellAt(const ScreenMemory& screen, int row, int column) const;
  // Writes the unchanged cells between the cursor and `column` of the row
  // when that costs fewer bytes than moving over them.
  void BridgeGap(const ScreenMemory& screen, int row, int column, TerminalCell origin,
                 FrameWriter& writer) const;

  Source source_;
  bool known_ = false;
  int rows_ = 0;
  std::vector<TextCell> shown_;  // what the terminal shows, row by row
};

}  // namespace kelvoran::platform::terminal
