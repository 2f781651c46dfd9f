#include "platform/terminal_graphics/fallback_presenter.h"

namespace kelvoran::platform::terminal_graphics {

void FallbackPresenter::Draw(const ScreenMemory& screen, terminal::TerminalCell origin,
                             terminal::FrameWriter& writer) {
  const FallbackFrame wanted = frameOf_(screen);
  for (int row = 0; row < ScreenMemory::kGraphicsRows; ++row) {
    for (int column = 0; column < ScreenMemory::kColumns; ++column) {
      const auto index = static_cast<std::size_t>(row * ScreenMemory::kColumns + column);
      const FallbackCell& cell = wanted[index];
      if (known_ && shown_[index] == cell) continue;
      writer.MoveTo({origin.row + row, origin.column + column});
      // A blank shows only its background, so any pen with that background will do.
      const auto& pen = writer.pen();
      const bool penFits =
          cell.character == U' ' && pen && !pen->blink && pen->background == cell.background;
      if (!penFits) writer.SetPen({cell.foreground, cell.background, false});
      writer.PutCharacter(cell.character);
      shown_[index] = cell;
    }
  }
  known_ = true;
}

}  // namespace kelvoran::platform::terminal_graphics
