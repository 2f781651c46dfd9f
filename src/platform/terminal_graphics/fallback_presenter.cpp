#include "platform/terminal_graphics/fallback_presenter.h"

namespace kelvoran::platform::terminal_graphics {

namespace {

constexpr char32_t ArrowCharacter(ArrowDirection direction, Arrowheads arrowheads) {
  if (arrowheads == Arrowheads::kAsLetters) {
    const bool down =
        direction == ArrowDirection::kDownLeft || direction == ArrowDirection::kDownRight;
    return direction == ArrowDirection::kNone ? U' ' : down ? U'v' : U'^';
  }
  switch (direction) {
    case ArrowDirection::kUpLeft:
      return U'\u2196';
    case ArrowDirection::kUpRight:
      return U'\u2197';
    case ArrowDirection::kDownRight:
      return U'\u2198';
    case ArrowDirection::kDownLeft:
      return U'\u2199';
    case ArrowDirection::kNone:
      break;
  }
  return U' ';
}

}  // namespace

void ShowArrowheads(const ScreenMemory& screen, FallbackFrame& frame, Arrowheads arrowheads) {
  for (int row = 0; row < ScreenMemory::kGraphicsRows; ++row) {
    for (int column = 0; column < ScreenMemory::kColumns; ++column) {
      const CellArrow& arrow = screen.cellArrow(row, column);
      if (arrow.direction == ArrowDirection::kNone || screen.cellText(row, column).present)
        continue;
      FallbackCell& cell = frame[static_cast<std::size_t>(row * ScreenMemory::kColumns + column)];
      cell = {ArrowCharacter(arrow.direction, arrowheads),
              static_cast<std::uint8_t>(arrow.colour & 15), cell.background};
    }
  }
}

void FallbackPresenter::Draw(const ScreenMemory& screen, const terminal::ScreenLayout& layout,
                             terminal::FrameWriter& writer) {
  FallbackFrame wanted = form_.frameOf(screen);
  ShowArrowheads(screen, wanted, arrowheads_);
  if (!shown_) shown_ = std::make_unique<FallbackFrame>();
  const terminal::TerminalCell origin = layout.origin;
  const auto at = [&](int row, int column) -> FallbackCell& {
    return wanted[static_cast<std::size_t>(row * ScreenMemory::kColumns + column)];
  };
  for (std::size_t line = 0; line < layout.rows.size(); ++line) {
    const int row = layout.rows[line];
    const int terminalRow = origin.row + static_cast<int>(line);
    if (line < layout.merged.size()) {
      // Text, blanks between its words included, stays as it is.
      for (const int other : layout.merged[line])
        for (int column = 0; column < ScreenMemory::kColumns; ++column)
          if (!screen.cellText(row, column).present)
            at(row, column) = MergeCells(at(row, column), at(other, column), *form_.ink);
    }
    for (int column = 0; column < ScreenMemory::kColumns; ++column) {
      const auto index = static_cast<std::size_t>(row * ScreenMemory::kColumns + column);
      const FallbackCell& cell = wanted[index];
      if (known_ && (*shown_)[index] == cell) continue;
      writer.MoveTo({terminalRow, origin.column + column});
      // A blank shows only its background, so any pen with that background will do.
      const auto& pen = writer.pen();
      const bool penFits = cell.character == U' ' && pen && !pen->blink && !pen->underline &&
                           !pen->reverse && pen->background == cell.background;
      if (!penFits) writer.SetPen({cell.foreground, cell.background, false});
      writer.PutCharacter(cell.character);
      (*shown_)[index] = cell;
    }
  }
  known_ = true;
}

}  // namespace kelvoran::platform::terminal_graphics
