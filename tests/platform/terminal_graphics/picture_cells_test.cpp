#include "platform/terminal_graphics/picture_cells.h"

#include <gtest/gtest.h>

namespace kelvoran::platform::terminal_graphics {
namespace {

struct PictureCase {
  std::optional<CellSize> cell;
  TerminalSize terminal;
  std::optional<TerminalSize> cells;
};

TEST(PictureCells, NeverFewerPixelsThanTheScreensOwn) {
  const PictureCase cases[] = {
      // Cells that hold 8 x 16 pixels each: the screen's 80 x 30.
      {CellSize{8, 16}, {30, 80}, TerminalSize{30, 80}},
      {CellSize{10, 20}, {40, 100}, TerminalSize{30, 80}},
      {std::nullopt, {30, 80}, TerminalSize{30, 80}},
      // 80 x 24 with large cells: the picture at its own pixels fits.
      {CellSize{10, 20}, {24, 80}, TerminalSize{24, 64}},
      {CellSize{8, 16}, {24, 80}, std::nullopt},
      {std::nullopt, {24, 80}, std::nullopt},
      // A 6 x 13 font: 107 x 37 cells for 640 x 480 pixels, or none.
      {CellSize{6, 13}, {30, 80}, std::nullopt},
      {CellSize{6, 13}, {37, 107}, TerminalSize{37, 107}},
      {CellSize{6, 13}, {36, 200}, std::nullopt},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.cell ? c.cell->width : 0) << "x" << (c.cell ? c.cell->height : 0) << " in "
                 << c.terminal.columns << "x" << c.terminal.rows);
    EXPECT_EQ(PictureCells(c.cell, c.terminal), c.cells);
  }
}

}  // namespace
}  // namespace kelvoran::platform::terminal_graphics
