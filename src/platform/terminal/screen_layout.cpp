#include "platform/terminal/screen_layout.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <numeric>
#include <tuple>

namespace kelvoran::platform::terminal {

namespace {

constexpr int kColumns = ScreenMemory::kColumns;

// A character that shows nothing but its background.
constexpr bool Blank(std::uint8_t code) {
  return code == ' ' || code == 0 || code == 255;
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

// What one cell shows, as far as putting rows together goes: text over it,
// or its ground colour and the pixels that differ from it (its strokes).
struct CellInk {
  bool covered = false;  // text stands there
  std::uint8_t ground = 0;
  std::array<std::uint64_t, 2> strokes{};  // one bit per pixel of the 8 x 16

  bool inked() const { return (strokes[0] | strokes[1]) != 0; }
  bool Within(const CellInk& other) const {
    return (strokes[0] & ~other.strokes[0]) == 0 && (strokes[1] & ~other.strokes[1]) == 0;
  }
};

CellInk InkOf(const ScreenMemory& screen, int row, int column) {
  CellInk cell;
  if (screen.mode() == ScreenMode::kText) {
    const TextCell& text = screen.textCell(row, column);
    cell.covered = !Blank(text.code);
    cell.ground = static_cast<std::uint8_t>(text.background());
    return cell;
  }
  cell.covered = screen.cellText(row, column).present;
  const int left = column * ScreenMemory::kCellWidth;
  const int top = row * ScreenMemory::kCellHeight;
  std::array<int, 16> counts{};
  for (int y = top; y < top + ScreenMemory::kCellHeight; ++y)
    for (int x = left; x < left + ScreenMemory::kCellWidth; ++x) ++counts[screen.pixel(x, y) & 15];
  cell.ground =
      static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  for (int y = 0; y < ScreenMemory::kCellHeight; ++y) {
    for (int x = 0; x < ScreenMemory::kCellWidth; ++x) {
      if ((screen.pixel(left + x, top + y) & 15) == cell.ground) continue;
      const int bit = y * ScreenMemory::kCellWidth + x;
      cell.strokes[static_cast<std::size_t>(bit / 64)] |= std::uint64_t{1} << (bit % 64);
    }
  }
  return cell;
}

// Rows shown in one terminal row.
struct RowGroup {
  int shown = 0;  // the row with the text, or the top one
  std::vector<int> merged;
  bool text = false;  // holds text or the cursor: never put together with another such
  std::array<CellInk, kColumns> cells{};
};

// What putting two groups together costs: text covering strokes (hidden),
// strokes over other strokes or one colour over another (overlaps).
struct MergeCost {
  int hidden = 0;
  int overlaps = 0;
};

MergeCost CostOf(const RowGroup& a, const RowGroup& b) {
  MergeCost cost;
  for (int column = 0; column < kColumns; ++column) {
    const CellInk& x = a.cells[static_cast<std::size_t>(column)];
    const CellInk& y = b.cells[static_cast<std::size_t>(column)];
    if (x.covered || y.covered) {
      const CellInk& under = x.covered ? y : x;
      cost.hidden += (x.covered && y.covered) || under.inked();
    } else if (!x.inked() || !y.inked()) {
      cost.overlaps += x.ground != y.ground;
    } else {
      cost.overlaps += x.ground != y.ground || !(x.Within(y) || y.Within(x));
    }
  }
  return cost;
}

// `other` shown within `cell`: text stays text, strokes go over strokes.
CellInk Combined(const CellInk& cell, const CellInk& other) {
  if (cell.covered) return cell;
  if (other.covered || !cell.inked()) return other.inked() || other.covered ? other : cell;
  if (!other.inked()) return cell;
  CellInk both = cell;
  both.strokes[0] |= other.strokes[0];
  both.strokes[1] |= other.strokes[1];
  return both;
}

void Merge(std::vector<RowGroup>& groups, std::size_t upper) {
  RowGroup& a = groups[upper];
  RowGroup& b = groups[upper + 1];
  // The group with text keeps its row shown; of two without, the upper one.
  RowGroup& keep = b.text ? b : a;
  const RowGroup& other = b.text ? a : b;
  for (int column = 0; column < kColumns; ++column) {
    const auto at = static_cast<std::size_t>(column);
    keep.cells[at] = Combined(keep.cells[at], other.cells[at]);
  }
  keep.merged.push_back(other.shown);
  keep.merged.insert(keep.merged.end(), other.merged.begin(), other.merged.end());
  std::sort(keep.merged.begin(), keep.merged.end());
  keep.text = keep.text || other.text;
  RowGroup kept = std::move(keep);
  groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(upper));
  groups[upper] = std::move(kept);
}

// The next two groups to put together, least lost first: nothing lost, then
// two rows of drawing where their strokes overlap least, then drawing into
// text where the text covers least; of equals the lowest. None where every
// neighbour holds text.
std::optional<std::size_t> NextMerge(const std::vector<RowGroup>& groups) {
  std::optional<std::size_t> best;
  std::tuple<int, int, int> bestRank;
  for (std::size_t at = groups.size() - 1; at-- > 0;) {
    const RowGroup& a = groups[at];
    const RowGroup& b = groups[at + 1];
    if (a.text && b.text) continue;
    const MergeCost cost = CostOf(a, b);
    const bool lossless = cost.hidden == 0 && cost.overlaps == 0;
    const int stage = lossless ? 0 : (!a.text && !b.text) ? 1 : 2;
    const std::tuple<int, int, int> rank{stage, cost.hidden, cost.overlaps};
    if (!best || rank < bestRank) {
      best = at;
      bestRank = rank;
    }
  }
  return best;
}

int CentredColumn(TerminalSize terminal, int columns) {
  return terminal.columns > columns ? (terminal.columns - columns) / 2 : 0;
}

}  // namespace

std::optional<int> ScreenLayout::TerminalRow(int screenRow) const {
  for (std::size_t line = 0; line < rows.size(); ++line) {
    const bool inMerged =
        line < merged.size() &&
        std::find(merged[line].begin(), merged[line].end(), screenRow) != merged[line].end();
    if (rows[line] == screenRow || inMerged) return origin.row + static_cast<int>(line);
  }
  return std::nullopt;
}

std::vector<int> ScreenLayout::RowsAt(std::size_t line) const {
  std::vector<int> shown{rows[line]};
  if (line < merged.size()) shown.insert(shown.end(), merged[line].begin(), merged[line].end());
  return shown;
}

ScreenLayout LayOutRows(const ScreenMemory& screen, TerminalSize terminal) {
  const int screenRows = screen.rows();
  ScreenLayout layout;
  layout.origin.column = CentredColumn(terminal, kColumns);
  if (terminal.rows <= 0 || terminal.rows >= screenRows) {
    layout.rows.resize(static_cast<std::size_t>(screenRows));
    std::iota(layout.rows.begin(), layout.rows.end(), 0);
    layout.origin.row = terminal.rows > screenRows ? (terminal.rows - screenRows) / 2 : 0;
    return layout;
  }
  const int cursorRow = std::clamp(screen.cursor.row, 0, screenRows - 1);
  std::vector<RowGroup> groups(static_cast<std::size_t>(screenRows));
  for (int row = 0; row < screenRows; ++row) {
    RowGroup& group = groups[static_cast<std::size_t>(row)];
    group.shown = row;
    group.text = row == cursorRow || HoldsText(screen, row);
    for (int column = 0; column < kColumns; ++column)
      group.cells[static_cast<std::size_t>(column)] = InkOf(screen, row, column);
  }
  while (static_cast<int>(groups.size()) > terminal.rows) {
    const auto next = NextMerge(groups);
    if (!next) break;
    Merge(groups, *next);
  }
  if (static_cast<int>(groups.size()) > terminal.rows) {
    const auto cursorAt = static_cast<int>(
        std::find_if(groups.begin(), groups.end(),
                     [&](const RowGroup& group) { return group.shown == cursorRow; }) -
        groups.begin());
    const int first = std::max(0, cursorAt - (terminal.rows - 1));
    groups.erase(groups.begin(), groups.begin() + first);
    groups.resize(static_cast<std::size_t>(terminal.rows));
  }
  bool anyMerged = false;
  for (const RowGroup& group : groups) {
    layout.rows.push_back(group.shown);
    layout.merged.push_back(group.merged);
    anyMerged = anyMerged || !group.merged.empty();
  }
  if (!anyMerged) layout.merged.clear();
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
