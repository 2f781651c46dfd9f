#include "platform/terminal_graphics/fallback_presenter.h"

namespace kelvoran::platform::terminal_graphics {

void FallbackPresenter::Draw(const ScreenMemory& screen, const terminal::ScreenLayout& layout,
                             terminal::FrameWriter& writer) {
  const FallbackFrame wanted = frameOf_(screen);
  const terminal::TerminalCell origin = layout.origin;
  for (std::size_t line = 0; line < layout.rows.size(); ++line) {
    const int row = layout.rows[line];
    const int terminalRow = origin.row + static_cast<int>(line);
    for (int column = 0; column < ScreenMemory::kColumns; ++column) {
      const auto index = static_cast<std::size_t>(row * ScreenMemory::kColumns + column);
      const FallbackCell& cell = wanted[index];
      if (known_ && shown_[index] == cell) continue;
      writer.MoveTo({terminalRow, origin.column + column});
      // A blank shows only its background, so any pen with that background will do.
      const auto& pen = writer.pen();
      const bool penFits = cell.character == U' ' && pen && !pen->blink && !pen->underline &&
                           !pen->reverse && pen->background == cell.background;
      if (!penFits) writer.SetPen({cell.foreground, cell.background, false});
      writer.PutCharacter(cell.character);
      shown_[index] = cell;
    }
  }
  known_ = true;
}

}  // namespace kelvoran::platform::terminal_graphics
