/*
 * Reads rows of the emulated PC screen back as strings that tests can compare. TextRow and
 * ScreenDump both go through TextCells, so text and graphics mode are told apart in one place.
 */
#include "support/screen_text.h"

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace kelvoran::testing {

std::string TextRow(const platform::ScreenMemory& screen, int row) {
  return TextCells(screen, row, 1, platform::ScreenMemory::kColumns);
}

// Rows and columns count from 1 here but from 0 in ScreenMemory: column 55 with count 6 reads
// cells 54 to 59.
std::string TextCells(const platform::ScreenMemory& screen, int row, int firstColumn, int count) {
  std::string out;
  for (int column = firstColumn - 1; column < firstColumn - 1 + count; ++column) {
    std::uint8_t code = ' ';
    if (screen.mode() == platform::ScreenMode::kText) {
      code = screen.textCell(row - 1, column).code;
    } else if (const auto& cell = screen.cellText(row - 1, column); cell.present) {
      code = cell.code;
    }
    platform::AppendUtf8(out, platform::kCp437ToUnicode[code]);
  }
  return out;
}

std::string ColourRow(const platform::ScreenMemory& screen, int row,
                      const std::map<std::uint8_t, char>& legend) {
  std::string out;
  for (int column = 0; column < platform::ScreenMemory::kColumns; ++column) {
    // Reads text cells whatever the mode, so it is meant for text mode only.
    auto found = legend.find(screen.textCell(row - 1, column).attribute);
    out += found == legend.end() ? '?' : found->second;
  }
  return out;
}

std::string ScreenDump(const platform::ScreenMemory& screen) {
  std::string out;
  for (int row = 1; row <= screen.rows(); ++row) out += TextRow(screen, row) + "\n";
  return out;
}

}  // namespace kelvoran::testing
