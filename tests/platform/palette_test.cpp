// The 16 colours against the PC palette's levels, converted here on their own.
#include "platform/palette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvoran::testing {
namespace {

struct Levels {
  int red, green, blue;  // 0-63
};

// The standard 16-colour palette, in colour-number order.
constexpr Levels kStandardLevels[16] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

int Shown(int level) {
  return static_cast<int>(std::lround(level * 255.0 / 63.0));
}

TEST(Palette, EveryColourIsItsLevelsScaledTo255) {
  for (int colour = 0; colour < 16; ++colour) {
    SCOPED_TRACE(colour);
    const Levels& levels = kStandardLevels[colour];
    const platform::Rgb rgb = platform::PaletteRgb(colour);
    EXPECT_EQ(rgb.red, Shown(levels.red));
    EXPECT_EQ(rgb.green, Shown(levels.green));
    EXPECT_EQ(rgb.blue, Shown(levels.blue));
  }
  // Levels 21 and 42 show as 85 and 170.
  EXPECT_EQ(platform::PaletteRgb(6), (platform::Rgb{170, 85, 0}));
}

}  // namespace
}  // namespace kelvoran::testing
