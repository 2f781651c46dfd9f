// A sixel terminal just as tall as the graphics screen gets the picture drawn
// from its corner; the cells left of it take the terminal's own background.
// A terminal whose background is black is left to fill the picture's black
// itself, which it does with colour register 0 or its background.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_fixture.h"
#include "platform/palette.h"
#include "platform/terminal_graphics/finished_design_screen.h"
#include "platform/terminal_graphics/scale_to_cells.h"
#include "support/sixel_decoder.h"

namespace kelvoran::testing {
namespace {

// Sixel colours are percentages, so an 8-bit value comes back rounded: 0xdd is 221, sent as 87%,
// which is about 222.
bool Close(platform::Rgb a, platform::Rgb b) {
  const auto near = [](int x, int y) { return std::abs(x - y) <= 2; };
  return near(a.red, b.red) && near(a.green, b.green) && near(a.blue, b.blue);
}

struct GroundCase {
  const char* name;
  const char* backgroundReply;  // OSC 11's answer
  platform::Rgb background;
  int rows;
  std::string_view sixelStart;  // P2 = 1 paints every pixel; none (0) leaves black to the fill
  int paddingColumns;           // the picture stands 10 columns in on the top row
};

constexpr GroundCase kGrounds[] = {
    {"light, 30 rows", "rgb:ffff/ffff/dddd", {0xff, 0xff, 0xdd}, 30, "\x1bP0;1q", 10},
    {"light, 31 rows", "rgb:ffff/ffff/dddd", {0xff, 0xff, 0xdd}, 31, "\x1bP0;1q", 10},
    {"black, 30 rows", "rgb:0000/0000/0000", {0, 0, 0}, 30, "\x1bPq", 10},
    {"black, 40 rows", "rgb:0000/0000/0000", {0, 0, 0}, 40, "\x1bPq", 0},
    {"nearly black, 40 rows", "rgb:0000/0000/0808", {0, 0, 8}, 40, "\x1bP0;1q", 0},
};

TEST(SixelOnTerminalBackgrounds, PaddingTakesTheBackgroundAndThePictureIsExact) {
  const Libsixel libsixel;
  ASSERT_TRUE(libsixel.installed()) << kNoSixelDecoder;
  const auto expected = platform::terminal_graphics::ScaleToCells(FinishedDesignScreen(), {8, 16});
  for (const GroundCase& ground : kGrounds) {
    SCOPED_TRACE(ground.name);
    PtyTerminal::Options options;
    options.rows = ground.rows;
    options.columns = 100;
    options.queryAnswer =
        std::string("\x1b]11;") + ground.backgroundReply + "\x1b\\\x1b[6;16;8t\x1b[?63;1;2;4;6c";
    PtyTerminal terminal(KELVORAN_BINARY, options);
    ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));
    std::size_t start = std::string::npos, end = std::string::npos;
    ASSERT_TRUE(terminal.WaitUntil([&] {
      start = terminal.output().find(ground.sixelStart);
      end = start == std::string::npos ? start : terminal.output().find("\x1b\\", start);
      return end != std::string::npos;
    })) << "no sixel picture of the expected form";
    const auto decoded = libsixel.Decode(terminal.output().substr(start, end + 2 - start));
    ASSERT_TRUE(decoded);
    const int padding = ground.paddingColumns * 8;
    ASSERT_EQ(decoded->width, padding + expected.width);
    ASSERT_EQ(decoded->height, expected.height);
    std::size_t wrongPadding = 0, wrongPicture = 0;
    for (int y = 0; y < decoded->height; ++y) {
      for (int x = 0; x < decoded->width; ++x) {
        const platform::Rgb got = decoded->pixels[static_cast<std::size_t>(y * decoded->width + x)];
        if (x < padding) {
          wrongPadding += !Close(got, ground.background);
        } else {
          wrongPicture += !Close(got, platform::PaletteRgb(expected.at(x - padding, y)));
        }
      }
    }
    EXPECT_EQ(wrongPadding, 0u) << "padding pixels not in the terminal's background";
    EXPECT_EQ(wrongPicture, 0u);
  }
}

}  // namespace
}  // namespace kelvoran::testing
