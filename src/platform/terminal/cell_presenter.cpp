#include "platform/terminal/cell_presenter.h"

#include "platform/cp437.h"

namespace kelvoran::platform::terminal {

namespace {

constexpr int kColumns = ScreenMemory::kColumns;
// Longer runs of unchanged cells are always cheaper to move over.
constexpr int kLongestBridge = 8;

constexpr std::size_t Utf8Length(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

}  // namespace

TextCell CellPresenter::CellAt(const ScreenMemory& screen, int row, int column) const {
  if (source_ == Source::kTextScreen) return screen.textCell(row, column);
  const CellText& text = screen.cellText(row, column);
  if (!text.present) return TextCell{' ', MakeAttribute(7, 0, false)};
  return TextCell{text.code, MakeAttribute(text.colour, 0, false)};
}

void CellPresenter::BridgeGap(const ScreenMemory& screen, int row, int column, TerminalCell origin,
                              FrameWriter& writer) const {
  const auto& at = writer.position();
  if (!at || at->row != origin.row + row || !writer.pen()) return;
  // Copied out before anything is written: `at` refers to the writer's live position, which
  // PutCharacter advances.
  const int first = at->column - origin.column;
  if (first < 0 || first >= column || column - first > kLongestBridge) return;
  std::size_t cost = 0;
  for (int c = first; c < column; ++c) {
    const TextCell cell = CellAt(screen, row, c);
    if (PenOf(cell) != *writer.pen()) return;
    cost += Utf8Length(kCp437ToUnicode[cell.code]);
  }
  // Two ASCII cells cost 2 bytes against 4 for ESC [ 2 C and are rewritten; two frame characters
  // cost 6 and are jumped over.
  if (cost >= writer.MoveCost({origin.row + row, origin.column + column})) return;
  for (int c = first; c < column; ++c) {
    writer.PutCharacter(kCp437ToUnicode[CellAt(screen, row, c).code]);
  }
}

void CellPresenter::Draw(const ScreenMemory& screen, const ScreenLayout& layout,
                         FrameWriter& writer) {
  if (rows_ != screen.rows()) {
    rows_ = screen.rows();
    shown_.assign(static_cast<std::size_t>(rows_ * kColumns), TextCell{});
    known_ = false;
  }
  for (std::size_t line = 0; line < layout.rows.size(); ++line) {
    const int row = layout.rows[line];
    // The screen's row as though it stood at `origin`, for the gap bridging.
    const TerminalCell origin{layout.origin.row + static_cast<int>(line) - row,
                              layout.origin.column};
    for (int column = 0; column < kColumns; ++column) {
      const TextCell wanted = CellAt(screen, row, column);
      TextCell& shown = shown_[Index(row, column)];
      if (known_ && shown == wanted && forgotten_ != Index(row, column)) continue;
      const TerminalCell cell{origin.row + row, origin.column + column};
      // Mostly the cursor stands there already, after the cell before.
      if (writer.position() != cell) {
        BridgeGap(screen, row, column, origin, writer);
        writer.MoveTo(cell);
      }
      writer.SetPen(PenOf(wanted));
      writer.PutCharacter(kCp437ToUnicode[wanted.code]);
      shown = wanted;
    }
  }
  known_ = true;
  forgotten_.reset();
}

}  // namespace kelvoran::platform::terminal
