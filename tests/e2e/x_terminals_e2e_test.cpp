// The design screen in real sixel terminals under a virtual X server: xterm
// as a VT340 and mlterm, each with a black background (where the program
// leaves black to the terminal's fill) and a light one (where it paints every
// pixel). What the terminal shows must be screen memory pixel for pixel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "platform/screen_image.h"
#include "platform/terminal_graphics/finished_design_screen.h"
#include "support/x_display.h"

namespace kelvoran::testing {
namespace {

struct RealTerminal {
  const char* name;
  const char* windowClass;
  std::vector<std::string> command;  // the program's path follows
};

// xterm's 8 x 16 font gives the screen's own cells, so the picture is drawn
// over 80 x 30 of them at 1:1; mlterm's smaller cells take it at its own
// pixels. Neither reads settings of the machine's user.
const RealTerminal kXtermBlack{"XtermVt340Black",
                               "XTerm",
                               {"xterm", "-ti", "vt340", "-fn", "8x16", "-bg", "black", "-fg",
                                "white", "-geometry", "100x36+0+0", "-e"}};
const RealTerminal kXtermLight{"XtermVt340Light",
                               "XTerm",
                               {"xterm", "-ti", "vt340", "-fn", "8x16", "-bg", "#ffffdd", "-fg",
                                "black", "-geometry", "100x36+0+0", "-e"}};
const RealTerminal kMltermBlack{"MltermBlack",
                                "mlterm",
                                {"mlterm", "-w", "10", "--bg", "black", "--fg", "white",
                                 "--sb=false", "-g", "120x45+0+0", "-e"}};
const RealTerminal kMltermLight{"MltermLight",
                                "mlterm",
                                {"mlterm", "-w", "10", "--bg", "#ffffdd", "--fg", "black",
                                 "--sb=false", "-g", "120x45+0+0", "-e"}};

DecodedPicture ExpectedDesignScreen() {
  const platform::IndexedImage image =
      platform::ScreenImage(FinishedDesignScreen(kWorkedNpnKeys), platform::kStillPicture);
  DecodedPicture picture{image.width, image.height, {}};
  for (const std::uint8_t colour : image.pixels)
    picture.pixels.push_back(platform::PaletteRgb(colour));
  return picture;
}

// The screen as a PPM picture in the temporary folder, to look at when the
// test fails; its path.
std::string SaveScreen(const DecodedPicture& screen, const std::string& name) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kelvoran-" + name + ".ppm");
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << screen.width << " " << screen.height << "\n255\n";
  for (const platform::Rgb& pixel : screen.pixels)
    out << static_cast<char>(pixel.red) << static_cast<char>(pixel.green)
        << static_cast<char>(pixel.blue);
  return path.string();
}

// Sixel levels are percentages: a level comes back within 2 of 255.
constexpr int kTolerance = 2;

class InARealTerminal : public ::testing::TestWithParam<RealTerminal> {};

TEST_P(InARealTerminal, TheDesignScreenIsScreenMemoryPixelForPixel) {
  const RealTerminal& terminal = GetParam();
  XDisplay display;
  ASSERT_EQ(display.failure(), "");
  std::vector<std::string> command = terminal.command;
  command.emplace_back(KELVORAN_BINARY);
  ASSERT_GT(display.Start(command), 0) << terminal.command[0] << " is not installed";
  ASSERT_TRUE(display.FocusWindowOfClass(terminal.windowClass))
      << "no window of " << terminal.command[0] << " (or xdotool is not installed)";
  // The title screen, in the terminal's own colours, fills the window before
  // the dialog's answers are typed: typed earlier, a line discipline still
  // in cooked mode would take the carriage returns for newlines.
  ASSERT_TRUE(display.WaitForScreen([](const DecodedPicture& screen) {
    std::size_t coloured = 0;
    for (const platform::Rgb& pixel : screen.pixels)
      coloured += pixel != platform::Rgb{0, 0, 0} && pixel != platform::Rgb{0xff, 0xff, 0xdd};
    return coloured > 100000;
  })) << "the title screen did not appear";
  ASSERT_TRUE(display.Type(std::string(kWorkedNpnKeys)));
  const DecodedPicture expected = ExpectedDesignScreen();
  std::optional<PicturePlace> place;
  std::optional<DecodedPicture> last;
  display.WaitForScreen([&](const DecodedPicture& screen) {
    last = screen;
    place = FindPicture(screen, expected, kTolerance);
    return place && place->differing == 0;
  });
  ASSERT_TRUE(place) << "the design screen did not appear; the screen last: "
                     << (last ? SaveScreen(*last, terminal.name) : "none");
  EXPECT_EQ(place->differing, 0u) << "pixels that differ from screen memory, the picture at "
                                  << place->x << "," << place->y << " in "
                                  << SaveScreen(*last, terminal.name);
}

INSTANTIATE_TEST_SUITE_P(SixelTerminals, InARealTerminal,
                         ::testing::Values(kXtermBlack, kXtermLight, kMltermBlack, kMltermLight),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvoran::testing
