/*
 * Paints screen memory into a frame of 32-bit pixels and compares single cells and pixels with
 * expected ones built here from the glyph table and the palette. Blinking is passed in as a phase,
 * so the painting tests need no clock. The last two tests check how a phase follows from a time in
 * milliseconds and from what the screen holds.
 */
#include "platform/browser/frame_painter.h"

#include <gtest/gtest.h>

#include "platform/glyphs.h"
#include "platform/palette.h"

namespace kelvoran::platform::browser {
namespace {

// The first flag shows the cursor, the second the blinking text.
constexpr BlinkPhase kAllShown{true, true};

std::uint32_t Rgba(int colour) {
  const Rgb rgb = PaletteRgb(colour);
  // Red sits in the lowest byte and full opacity in the highest: 85, 85, 255 becomes 0xFFFF5555.
  return 0xFF000000u | (std::uint32_t{rgb.blue} << 16) | (std::uint32_t{rgb.green} << 8) | rgb.red;
}

std::uint32_t At(const Frame& frame, int x, int y) {
  return frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
}

// The colours of one cell's pixels, row by row.
std::vector<std::uint32_t> Cell(const Frame& frame, int row, int column) {
  std::vector<std::uint32_t> cell;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) cell.push_back(At(frame, column * 8 + x, row * 16 + y));
  }
  return cell;
}

// A cell drawn from its glyph in two colours, with the rows from `solidFrom`
// down in `solid` instead (where a cursor covers them).
std::vector<std::uint32_t> GlyphCell(std::uint8_t code, int ink, int paper, int solidFrom = 16,
                                     int solid = 0) {
  std::vector<std::uint32_t> cell;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The top bit is the leftmost pixel: x = 0 tests 0x80 and x = 7 tests 0x01.
      const bool set = (kCp437Glyphs[code][static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
      // The default solidFrom of 16 lies below the last row, so no row is solid.
      cell.push_back(y >= solidFrom ? Rgba(solid) : Rgba(set ? ink : paper));
    }
  }
  return cell;
}

TEST(FramePainterTest, TextCellsShowTheirGlyphsInTheirColours) {
  ScreenMemory screen;
  screen.textCell(2, 5) = {'A', MakeAttribute(14, 1, false)};
  Frame frame;
  PaintFrame(screen, kAllShown, frame);
  // 80 columns of 8 pixels and 25 rows of 16. At does not check its bounds, so a wrong size must
  // stop the test first.
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 400);
  EXPECT_EQ(Cell(frame, 2, 5), GlyphCell('A', 14, 1));
  // A cell nothing was written to is a blank in colour 7 on 0.
  EXPECT_EQ(Cell(frame, 24, 79), GlyphCell(' ', 7, 0));
}

TEST(FramePainterTest, BlinkingTextAndTheCursorFollowThePhase) {
  ScreenMemory screen;
  screen.textCell(0, 0) = {'B', MakeAttribute(15, 4, true)};
  screen.textCell(3, 7) = {'x', MakeAttribute(10, 0, false)};
  screen.cursor = {true, CursorShape::kUnderline, 3, 7};
  Frame frame;
  PaintFrame(screen, {true, false}, frame);
  EXPECT_EQ(Cell(frame, 0, 0), GlyphCell(' ', 15, 4));  // the text in its off phase
  // The underline covers pixel rows 14 and 15 in the cell's own ink, colour 10.
  EXPECT_EQ(Cell(frame, 3, 7), GlyphCell('x', 10, 0, 14, 10));

  PaintFrame(screen, {false, true}, frame);
  EXPECT_EQ(Cell(frame, 0, 0), GlyphCell('B', 15, 4));
  EXPECT_EQ(Cell(frame, 3, 7), GlyphCell('x', 10, 0));  // the cursor in its off phase

  // The half block covers rows 8 to 15. The frame is used again throughout, so each painting must
  // also replace what the previous one left.
  screen.cursor.shape = CursorShape::kHalfBlock;
  PaintFrame(screen, kAllShown, frame);
  EXPECT_EQ(Cell(frame, 3, 7), GlyphCell('x', 10, 0, 8, 10));

  screen.cursor.visible = false;
  PaintFrame(screen, kAllShown, frame);
  EXPECT_EQ(Cell(frame, 3, 7), GlyphCell('x', 10, 0));
}

TEST(FramePainterTest, GraphicsPixelsShowInThePaletteColours) {
  ScreenMemory screen;
  screen.SwitchMode(ScreenMode::kGraphics);
  screen.SetPixel(0, 0, 15);
  screen.SetPixel(639, 479, 9);
  Frame frame;
  PaintFrame(screen, kAllShown, frame);
  ASSERT_EQ(frame.height, 480);
  EXPECT_EQ(At(frame, 0, 0), Rgba(15));
  // Written out as a number so that a mistake in Rgba's byte order cannot hide on both sides.
  EXPECT_EQ(At(frame, 639, 479), 0xFFFF5555u);  // light blue: 85, 85, 255
  EXPECT_EQ(At(frame, 1, 0), Rgba(0));
}

TEST(FramePainterTest, TheCursorBlinksTwiceAsFastAsText) {
  EXPECT_EQ(BlinkPhaseAt(0), (BlinkPhase{true, true}));
  // The cursor changes every 266.7 ms and text every 533.3 ms. At 300 only the cursor has changed;
  // at 560 it is back on and the text is off; at 850 both are off.
  EXPECT_EQ(BlinkPhaseAt(300), (BlinkPhase{false, true}));
  EXPECT_EQ(BlinkPhaseAt(560), (BlinkPhase{true, false}));
  EXPECT_EQ(BlinkPhaseAt(850), (BlinkPhase{false, false}));
  EXPECT_NEAR(MillisecondsToNextBlink(0), 266.7, 0.1);
  // 533.3 - 300: the next change is the cursor's second.
  EXPECT_NEAR(MillisecondsToNextBlink(300), 233.3, 0.1);
}

TEST(FramePainterTest, OnlyWhatBlinksOnTheScreenHasAPhase) {
  ScreenMemory screen;
  // At 850 both phases would be off, but a new screen has a hidden cursor and no blinking cell, so
  // both flags stay true.
  EXPECT_EQ(BlinkPhaseFor(screen, 850), (BlinkPhase{true, true}));
  EXPECT_FALSE(HasBlinking(screen));
  screen.cursor.visible = true;
  EXPECT_EQ(BlinkPhaseFor(screen, 850), (BlinkPhase{false, true}));
  EXPECT_TRUE(HasBlinking(screen));
  screen.cursor.visible = false;
  screen.textCell(24, 79).attribute = MakeAttribute(7, 0, true);
  EXPECT_EQ(BlinkPhaseFor(screen, 850), (BlinkPhase{true, false}));
  EXPECT_TRUE(HasBlinking(screen));
  screen.SwitchMode(ScreenMode::kGraphics);  // no blinking text there
  EXPECT_EQ(BlinkPhaseFor(screen, 850), (BlinkPhase{true, true}));
  EXPECT_FALSE(HasBlinking(screen));
}

}  // namespace
}  // namespace kelvoran::platform::browser
