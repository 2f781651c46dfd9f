#include "platform/terminal_graphics/sixel_encoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/palette.h"
#include "platform/terminal_graphics/finished_design_screen.h"
#include "platform/terminal_graphics/scale_to_cells.h"
#include "support/sixel_decoder.h"

namespace kelvoran::testing {
namespace {

using platform::IndexedImage;
using platform::Rgb;
using platform::terminal::CellSize;
using platform::terminal_graphics::EncodeSixel;
using platform::terminal_graphics::ScaleToCells;

// Colour levels survive the trip through sixel percentages to within 2 of 255.
bool Close(Rgb decoded, Rgb expected) {
  // Sixel colours are whole percentages: a level of 170 is 66.7 %, goes out as 67 and comes back
  // as about 171.
  const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
  return near(decoded.red, expected.red) && near(decoded.green, expected.green) &&
         near(decoded.blue, expected.blue);
}

// Compares pixel for pixel and describes the first few differences.
std::string Differences(const DecodedPicture& decoded, const IndexedImage& expected) {
  std::ostringstream out;
  // Sizes are settled first because the loop finds decoded pixels by the expected width.
  if (decoded.width != expected.width || decoded.height != expected.height) {
    out << "decoded " << decoded.width << "x" << decoded.height << ", expected " << expected.width
        << "x" << expected.height;
    return out.str();
  }
  int shown = 0, wrong = 0;
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      const Rgb got = decoded.pixels[static_cast<std::size_t>(y * expected.width + x)];
      if (Close(got, platform::PaletteRgb(expected.at(x, y)))) continue;
      ++wrong;
      // Five differences are described but all are counted, so a badly wrong picture still gives a
      // short message. An empty result means that the pictures match.
      if (shown++ < 5)
        out << "(" << x << "," << y << ") is " << int{got.red} << "," << int{got.green} << ","
            << int{got.blue} << " not colour " << int{expected.at(x, y)} << "; ";
    }
  }
  if (wrong > 0) out << wrong << " pixels differ";
  return out.str();
}

struct DesignScreenCase {
  const char* name;
  std::string_view keys;
};

constexpr DesignScreenCase kDesignScreens[] = {
    {"Npn", kWorkedNpnKeys}, {"Pnp", kWorkedPnpKeys}, {"FullCheck", kFullCheckKeys}};

// Either form of the string: every pixel painted, or black left to a
// terminal whose background is black.
struct Ground {
  const char* name;
  std::optional<std::uint8_t> unpainted;
};

constexpr Ground kGrounds[] = {{"Painted", std::nullopt}, {"BlackUnpainted", 0}};

class SixelDecodedElsewhere
    : public ::testing::TestWithParam<std::tuple<DesignScreenCase, CellSize, Ground>> {};

TEST_P(SixelDecodedElsewhere, DesignScreenMatchesScaledScreenMemory) {
  const auto [screen, cell, ground] = GetParam();
  const IndexedImage expected = ScaleToCells(FinishedDesignScreen(screen.keys), cell);
  const Libsixel libsixel;
  ASSERT_TRUE(libsixel.installed()) << kNoSixelDecoder;
  const std::optional<DecodedPicture> decoded = libsixel.Decode(EncodeSixel(
      expected, platform::terminal_graphics::sixel::kStandardPalette, ground.unpainted));
  ASSERT_TRUE(decoded.has_value()) << "libsixel could not decode the sixel string";
  EXPECT_EQ(Differences(*decoded, expected), "");
}

INSTANTIATE_TEST_SUITE_P(DesignScreens, SixelDecodedElsewhere,
                         ::testing::Combine(::testing::ValuesIn(kDesignScreens),
                                            ::testing::Values(CellSize{8, 16}, CellSize{10, 20}),
                                            ::testing::ValuesIn(kGrounds)),
                         [](const auto& info) {
                           const CellSize cell = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::to_string(cell.width) + "x" + std::to_string(cell.height) +
                                  "_" + std::get<2>(info.param).name;
                         });

// Sizes that leave a partial last band or a single column, in all 16 colours,
// and black pictures with a few pixels, whose corner is unpainted; one with
// a black middle band, which over black paints nothing and leaves the
// register as the band before left it.
TEST(SixelEncoder, OddSizedNoiseDecodesExactly) {
  const Libsixel libsixel;
  ASSERT_TRUE(libsixel.installed()) << kNoSixelDecoder;
  std::mt19937 random(6);
  for (const Ground ground : kGrounds) {
    for (const int colours : {16, 3}) {
      for (auto [width, height] :
           {std::pair{13, 7}, {1, 11}, {37, 1}, {5, 6}, {64, 17}, {40, 18}}) {
        IndexedImage image{width, height, {}};
        for (int i = 0; i < width * height; ++i) {
          const auto colour = static_cast<std::uint8_t>(random() % 16);
          const bool middleBand = height == 18 && i / width >= 6 && i / width < 12;
          image.pixels.push_back(!middleBand && (colours == 16 || colour < colours) ? colour : 0);
        }
        const std::optional<DecodedPicture> decoded = libsixel.Decode(EncodeSixel(
            image, platform::terminal_graphics::sixel::kStandardPalette, ground.unpainted));
        ASSERT_TRUE(decoded.has_value()) << width << "x" << height;
        EXPECT_EQ(Differences(*decoded, image), "")
            << width << "x" << height << " " << colours << " colours " << ground.name;
      }
    }
  }
}

TEST(SixelEncoder, BandIsOneRunOfItsCommonColourWithTheOthersPaintedOver) {
  // One band: blue everywhere except a white pixel in row 2 of column 5.
  IndexedImage image{10, 6, std::vector<std::uint8_t>(60, 1)};
  image.pixels[2 * 10 + 5] = 15;
  EXPECT_EQ(EncodeSixel(image),
            "\x1bP0;1q\"1;1;10;6"
            "#0;2;0;0;67#1;2;100;100;100"
            "#0!10~$!5?#1C"
            "\x1b\\");
}

TEST(SixelEncoder, RegistersAreNumberedAsColoursAppearAndKeptAcrossBands) {
  // The first band's red column and black rest are its base; the second band,
  // all black, needs no register switch and no red. The first band selects
  // its register, as xterm does not select a register it defines.
  IndexedImage image{4, 12, std::vector<std::uint8_t>(48, 0)};
  for (int y = 0; y < 6; ++y) image.pixels[static_cast<std::size_t>(y * 4)] = 4;
  EXPECT_EQ(EncodeSixel(image),
            "\x1bP0;1q\"1;1;4;12"
            "#0;2;67;0;0#1;2;0;0;0"
            "#0~#1~~~"
            "-!4~"
            "\x1b\\");
}

TEST(SixelEncoder, RepeatedBandSelectsItsBaseAgain) {
  // Bands 2 and 3 are alike, but band 3 starts with white as the register.
  IndexedImage image{10, 18, std::vector<std::uint8_t>(180, 1)};
  image.pixels[8 * 10 + 5] = 15;
  image.pixels[14 * 10 + 5] = 15;
  EXPECT_EQ(EncodeSixel(image),
            "\x1bP0;1q\"1;1;10;18"
            "#0;2;0;0;67#1;2;100;100;100"
            "#0!10~"
            "-!10~$!5?#1C"
            "-#0!10~$!5?#1C"
            "\x1b\\");
}

TEST(SixelEncoder, PartialLastBandPaintsOnlyTheRowsItHas) {
  IndexedImage image{5, 8, std::vector<std::uint8_t>(40, 2)};
  image.pixels[7 * 5 + 4] = 15;
  EXPECT_EQ(EncodeSixel(image),
            "\x1bP0;1q\"1;1;5;8"
            "#0;2;0;67;0#1;2;100;100;100"
            "#0!5~"
            "-!5B$!4?#1A"
            "\x1b\\");
}

}  // namespace
}  // namespace kelvoran::testing
