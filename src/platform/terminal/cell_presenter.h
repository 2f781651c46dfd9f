#pragma once

#include <optional>
#include <vector>

#include "platform/terminal/screen_presenter.h"

namespace kelvoran::platform::terminal {

// Shows a screen as a grid of coloured characters: the text screen itself, or
// the text that output left in the cells of the graphics screen, on black.
class CellPresenter final : public ScreenPresenter {
 public:
  enum class Source { kTextScreen, kGraphicsCellText };
  explicit CellPresenter(Source source) : source_(source) {}

  void Forget() override { known_ = false; }
  void Draw(const ScreenMemory& screen, const ScreenLayout& layout, FrameWriter& writer) override;
  // The terminal no longer shows what the cell holds (a cursor was drawn
  // over it): the next Draw writes it again.
  void ForgetCell(int row, int column) { forgotten_ = Index(row, column); }

 private:
  TextCell CellAt(const ScreenMemory& screen, int row, int column) const;
  // Writes the unchanged cells between the cursor and `column` of the row
  // when that costs fewer bytes than moving over them.
  void BridgeGap(const ScreenMemory& screen, int row, int column, TerminalCell origin,
                 FrameWriter& writer) const;

  static constexpr std::size_t Index(int row, int column) {
    return static_cast<std::size_t>(row * ScreenMemory::kColumns + column);
  }

  Source source_;
  std::optional<std::size_t> forgotten_;
  bool known_ = false;
  int rows_ = 0;
  std::vector<TextCell> shown_;  // what the terminal shows, row by row
};

}  // namespace kelvoran::platform::terminal
