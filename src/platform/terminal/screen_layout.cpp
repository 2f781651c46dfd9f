#include "platform/terminal/screen_layout.h"

#include <algorithm>
#include <numeric>
#include <span>

namespace kelvoran::platform::terminal {

namespace {

constexpr int kColumns = ScreenMemory::kColumns;

// A character that shows nothing but its background.
constexpr bool Blank(std::uint8_t code) {
  return code == ' ' || code == 0 || code == 255;
}

std::span<const std::uint8_t> PixelRow(const ScreenMemory& screen, int row) {
  constexpr auto kRowPixels =
      static_cast<std::size_t>(ScreenMemory::kCellHeight) * ScreenMemory::kWidth;
  return screen.pixels().subspan(static_cast<std::size_t>(row) * kRowPixels, kRowPixels);
}

// Whether anything is written in the row.
bool HoldsText(const ScreenMemory& screen, int row) {
  for (int column = 0; column < kColumns; ++column) {
    if (screen.mode() == ScreenMode::kText) {
      if (!Blank(screen.textCell(row, column).code)) return true;
    } else if (const CellText& text = screen.cellText(row, column);
               text.present && !Blank(text.code)) {
      return true;
    }
  }
  return false;
}

// Whether two rows without text look the same.
bool SameRows(const ScreenMemory& screen, int a, int b) {
  if (screen.mode() == ScreenMode::kText) {
    for (int column = 0; column < kColumns; ++column) {
      if (screen.textCell(a, column).background() != screen.textCell(b, column).background())
        return false;
    }
    return true;
  }
  const auto first = PixelRow(screen, a);
  const auto second = PixelRow(screen, b);
  return std::equal(first.begin(), first.end(), second.begin());
}

// Whether a row without text is one colour from edge to edge.
bool Uniform(const ScreenMemory& screen, int row) {
  if (screen.mode() == ScreenMode::kText) {
    const int background = screen.textCell(row, 0).background();
    for (int column = 1; column < kColumns; ++column) {
      if (screen.textCell(row, column).background() != background) return false;
    }
    return true;
  }
  const auto pixels = PixelRow(screen, row);
  return std::all_of(pixels.begin(), pixels.end(),
                     [&](std::uint8_t pixel) { return pixel == pixels.front(); });
}

// The rows left out, best first, of those that may be: without text, and
// not the cursor's.
class RowsToLeaveOut {
 public:
  RowsToLeaveOut(const ScreenMemory& screen, std::vector<int>& rows, int cursorRow)
      : screen_(screen), rows_(rows), cursorRow_(cursorRow) {}

  // Leaves out rows from the bottom up that `may` allows, until `excess`
  // rows are gone; returns how many are still to go.
  template <typename Condition>
  int LeaveOut(int excess, Condition may) {
    for (int at = static_cast<int>(rows_.size()) - 1; at >= 0 && excess > 0; --at) {
      const int row = rows_[static_cast<std::size_t>(at)];
      if (row == cursorRow_ || HoldsText(screen_, row) || !may(at, row)) continue;
      rows_.erase(rows_.begin() + at);
      --excess;
    }
    return excess;
  }

  // A row the screen does not use: one colour, or the same as the row kept
  // above it (the sides of a frame, say).
  bool Repeat(int at, int row) const {
    if (Uniform(screen_, row)) return true;
    if (at == 0) return false;
    const int above = rows_[static_cast<std::size_t>(at - 1)];
    return !HoldsText(screen_, above) && SameRows(screen_, above, row);
  }
  // A row that looks like another one kept elsewhere.
  bool LooksLikeAnother(int /*at*/, int row) const {
    return std::any_of(rows_.begin(), rows_.end(), [&](int other) {
      return other != row && !HoldsText(screen_, other) && SameRows(screen_, other, row);
    });
  }

 private:
  const ScreenMemory& screen_;
  std::vector<int>& rows_;
  int cursorRow_;
};

}  // namespace

std::optional<int> ScreenLayout::TerminalRow(int screenRow) const {
  const auto at = std::find(rows.begin(), rows.end(), screenRow);
  if (at == rows.end()) return std::nullopt;
  return origin.row + static_cast<int>(at - rows.begin());
}

namespace {

int CentredColumn(TerminalSize terminal, int columns) {
  return terminal.columns > columns ? (terminal.columns - columns) / 2 : 0;
}

}  // namespace

ScreenLayout LayOutRows(const ScreenMemory& screen, TerminalSize terminal) {
  const int screenRows = screen.rows();
  ScreenLayout layout;
  layout.rows.resize(static_cast<std::size_t>(screenRows));
  std::iota(layout.rows.begin(), layout.rows.end(), 0);
  layout.origin.column = CentredColumn(terminal, kColumns);
  if (terminal.rows <= 0 || terminal.rows >= screenRows) {
    layout.origin.row = terminal.rows > screenRows ? (terminal.rows - screenRows) / 2 : 0;
    return layout;
  }
  const int cursorRow = std::clamp(screen.cursor.row, 0, screenRows - 1);
  RowsToLeaveOut leave(screen, layout.rows, cursorRow);
  int excess = screenRows - terminal.rows;
  excess = leave.LeaveOut(excess, [&](int at, int row) { return leave.Repeat(at, row); });
  excess = leave.LeaveOut(excess, [&](int at, int row) { return leave.LooksLikeAnother(at, row); });
  // Then rows of drawing alone, so that every text stays.
  excess = leave.LeaveOut(excess, [](int /*at*/, int /*row*/) { return true; });
  if (excess > 0) {
    const auto cursorAt = static_cast<int>(
        std::find(layout.rows.begin(), layout.rows.end(), cursorRow) - layout.rows.begin());
    const int first = std::max(0, cursorAt - (terminal.rows - 1));
    layout.rows.erase(layout.rows.begin(), layout.rows.begin() + first);
    layout.rows.resize(static_cast<std::size_t>(terminal.rows));
  }
  return layout;
}

ScreenLayout PlacePicture(TerminalSize terminal, TerminalSize cells, int screenRows) {
  ScreenLayout layout;
  layout.origin = {terminal.rows > cells.rows ? (terminal.rows - cells.rows) / 2 : 0,
                   CentredColumn(terminal, cells.columns)};
  layout.picture = cells;
  layout.rows.resize(static_cast<std::size_t>(screenRows));
  std::iota(layout.rows.begin(), layout.rows.end(), 0);
  return layout;
}

}  // namespace kelvoran::platform::terminal
