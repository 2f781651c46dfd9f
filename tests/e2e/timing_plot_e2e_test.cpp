// The timing diagram as a PNG picture, read back with libpng and held against
// the SVG diagram of the same design.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "support/png_decode.h"
#include "support/process_run.h"
#include "support/temporary_folder.h"

namespace kelvoran::testing {
namespace {

namespace fs = std::filesystem;

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Plot(const fs::path& file) {
  const ProcessOutput run =
      RunWithoutTerminal({KELVORAN_BINARY, "design", "n", "12", "1ms", "5", "--plot", file});
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

struct MarkerLine {
  double x1 = 0;
  double y = 0;
  double x2 = 0;
};

MarkerLine MarkerOf(const std::string& svg) {
  const std::regex line(R"re(<line id="pulse-marker" x1="([\d.]+)" y1="([\d.]+)" x2="([\d.]+)")re");
  std::smatch found;
  if (!std::regex_search(svg, found, line)) return {};
  return {std::stod(found[1]), std::stod(found[2]), std::stod(found[3])};
}

TEST(TimingPlotPicture, DecodesWithEveryTraceAndTheSvgsPulseMarking) {
  TemporaryFolder folder;
  const fs::path png = folder.path() / "timing.PNG";  // the ending in any case
  const fs::path svg = folder.path() / "timing.svg";
  Plot(png);
  Plot(svg);
  const DecodedPicture picture = DecodePng(FileBytes(png));
  ASSERT_EQ(picture.width, 800);
  ASSERT_EQ(picture.height, 640);

  // Magenta trigger, blue Q1 collector, green timing node, red output.
  for (const int colour : {5, 1, 2, 4}) {
    const platform::Rgb rgb = platform::PaletteRgb(colour);
    int count = 0;
    for (const platform::Rgb& pixel : picture.pixels) count += pixel == rgb ? 1 : 0;
    EXPECT_GT(count, 500) << "colour " << colour;
  }

  // The marking's line, where the SVG draws it, is ink all the way.
  const MarkerLine marker = MarkerOf(FileBytes(svg));
  ASSERT_GT(marker.x2 - marker.x1, 100);
  const int y = static_cast<int>(std::lround(marker.y));
  const platform::Rgb ink = platform::PaletteRgb(0);
  for (int x = static_cast<int>(std::lround(marker.x1));
       x <= static_cast<int>(std::lround(marker.x2)); ++x) {
    ASSERT_EQ(picture.at(x, y), ink) << "x " << x;
  }
}

}  // namespace
}  // namespace kelvoran::testing
