// A sixel terminal just as tall as the graphics screen gets the picture drawn
// from its corner; the cells left of it take the terminal's own background.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_fixture.h"
#include "platform/palette.h"
#include "platform/terminal_graphics/finished_design_screen.h"
#include "platform/terminal_graphics/scale_to_cells.h"
#include "support/sixel_decoder.h"

namespace kelvoran::testing {
namespace {

constexpr std::string_view kSixelStart = "\x1bP0;1;0q";
// The 8-bit form of the ffff/ffff/dddd that the test's terminal reports as its background.
constexpr platform::Rgb kTerminalBackground{0xff, 0xff, 0xdd};

// Sixel colours are percentages, so an 8-bit value comes back rounded: 0xdd is 221, sent as 87%,
// which is about 222.
bool Close(platform::Rgb a, platform::Rgb b) {
  const auto near = [](int x, int y) { return std::abs(x - y) <= 2; };
  return near(a.red, b.red) && near(a.green, b.green) && near(a.blue, b.blue);
}

TEST(SixelOnAScreenHighTerminal, PaddingTakesTheTerminalsBackground) {
  const Libsixel libsixel;
  ASSERT_TRUE(libsixel.installed()) << kNoSixelDecoder;
  // At 16 pixels a cell, 30 rows are 480 pixels; 31 leave one row over.
  for (const int rows : {30, 31}) {
    SCOPED_TRACE(rows);
    PtyTerminal::Options options;
    options.rows = rows;
    options.columns = 100;  // the picture stands 10 columns in
    // Background colour, then cell size with the height first (16 by 8), then device attributes,
    // where 4 means sixel.
    options.queryAnswer = "\x1b]11;rgb:ffff/ffff/dddd\x1b\\\x1b[6;16;8t\x1b[?63;1;2;4;6c";
    PtyTerminal terminal(KELVORAN_BINARY, options);
    ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));
    std::size_t start = std::string::npos, end = std::string::npos;
    // Output arrives in pieces, so both ends are searched for anew each time; the terminator
    // counts only after the start, since other strings end in it too.
    ASSERT_TRUE(terminal.WaitUntil([&] {
      start = terminal.output().find(kSixelStart);
      end = start == std::string::npos ? start : terminal.output().find("\x1b\\", start);
      return end != std::string::npos;
    })) << "no sixel picture";
    const auto decoded = libsixel.Decode(terminal.output().substr(start, end + 2 - start));
    ASSERT_TRUE(decoded);
    const auto expected =
        platform::terminal_graphics::ScaleToCells(FinishedDesignScreen(), {8, 16});
    // 10 columns of 8 pixels make the 80. Both sizes must match before the loop, which indexes the
    // expected picture by the decoded one's coordinates.
    ASSERT_EQ(decoded->width, 80 + expected.width);
    ASSERT_EQ(decoded->height, expected.height);
    std::size_t wrongPadding = 0, wrongPicture = 0;
    for (int y = 0; y < decoded->height; ++y) {
      for (int x = 0; x < decoded->width; ++x) {
        const platform::Rgb got = decoded->pixels[static_cast<std::size_t>(y * decoded->width + x)];
        if (x < 80) {
          // Counting mismatches gives one failure per region instead of one per pixel.
          wrongPadding += !Close(got, kTerminalBackground);
        } else {
          wrongPicture += !Close(got, platform::PaletteRgb(expected.at(x - 80, y)));
        }
      }
    }
    EXPECT_EQ(wrongPadding, 0u) << "padding pixels not in the terminal's background";
    EXPECT_EQ(wrongPicture, 0u);
  }
}

}  // namespace
}  // namespace kelvoran::testing
