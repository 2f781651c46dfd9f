/*
 * Checks the canvas's drawing by reading pixels back from the machine's screen memory and
 * comparing them, as sets of coordinates, with sets worked out independently. A test moves the pen
 * with PlotPoint, draws in mode 12, then compares Colour or Drawn with stroke, ring or region
 * sets. The pen's position and colour carry over from one operation to the next, so the order of
 * the calls within a test matters. Where a test needs a fresh screen midway, it goes to mode 0 and
 * back, because setting the mode already in force changes nothing. Failing calls are judged by the
 * error number they raise.
 */
#include "console/canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <string_view>
#include <vector>

#include "support/console_fixture.h"
#include "support/screen_pixels.h"

namespace kelvoran::testing {
namespace {

using platform::ScreenMemory;

class CanvasTest : public ConsoleTest {
 protected:
  void SetUp() override { console.SetScreenMode(12); }

  console::Canvas& canvas() { return console.canvas(); }
  const ScreenMemory& screen() const { return machine.screen(); }
  PixelSet Colour(int colour) const { return PixelsOfColour(screen(), colour); }
  // Unites colours 1 to 15. Colour 0 is left out because it is the background, so a pixel drawn in
  // black would not show up here. A pixel has one colour, so merging loses nothing.
  PixelSet Drawn() const {
    PixelSet drawn;
    for (int colour = 1; colour < 16; ++colour) drawn.merge(Colour(colour));
    return drawn;
  }
};

// The midpoint circles of radius 2 and 3, as pixels around the centre.
const PixelSet kRadius2{{2, 0},  {-2, 0},  {0, 2}, {0, -2}, {1, 2},  {-1, 2},
                        {1, -2}, {-1, -2}, {2, 1}, {-2, 1}, {2, -1}, {-2, -1}};
const PixelSet kRadius3{{3, 0}, {-3, 0}, {0, 3},  {0, -3},  {1, 3}, {-1, 3}, {1, -3}, {-1, -3},
                        {3, 1}, {-3, 1}, {3, -1}, {-3, -1}, {2, 2}, {-2, 2}, {2, -2}, {-2, -2}};

// Radii 1 and 4 tell a step down taken at an error of exactly 0 from one
// taken only above it.
const PixelSet kRadius1 = EightWays({{0, 1}});
// The points run from x = 0 to the diagonal at (3, 3), and EightWays supplies the rest of the
// ring.
const PixelSet kRadius4 = EightWays({{0, 4}, {1, 4}, {2, 3}, {3, 3}});

// The path begins with the start point. A path of one corner expects a single pixel, as for R0,
// which moves nowhere.
struct StrokeCase {
  PixelPoint start;
  std::vector<std::string_view> strings;  // one TurtleDraw call each
  std::vector<PixelPoint> path;           // the corners the strokes run through
  PixelPoint pen;
};

// Covers the forms a command may take: U alone moves one step, blanks may split a number ("u 2 0"
// is 20), lower case works, and a negative distance turns the move round. y grows downwards, so
// U20 from 100 ends at 80. A diagonal counts steps on both axes: E5 goes from (245, 140) to (250,
// 135).
TEST_F(CanvasTest, TurtleStringsDrawStrokesFromThePen) {
  const StrokeCase cases[] = {
      {{60, 25}, {"D155"}, {{60, 25}, {60, 180}}, {60, 180}},
      {{100, 100}, {"U"}, {{100, 100}, {100, 99}}, {100, 99}},
      {{100, 100}, {"u 2 0"}, {{100, 100}, {100, 80}}, {100, 80}},
      {{100, 100}, {"U20;R20"}, {{100, 100}, {100, 80}, {120, 80}}, {120, 80}},
      {{100, 100}, {"U20", "R20"}, {{100, 100}, {100, 80}, {120, 80}}, {120, 80}},
      {{100, 100}, {"U-5"}, {{100, 100}, {100, 105}}, {100, 105}},
      {{100, 100}, {"R0"}, {{100, 100}}, {100, 100}},
      {{245, 140}, {"E5"}, {{245, 140}, {250, 135}}, {250, 135}},
      {{300, 300}, {"H10", "E10"}, {{300, 300}, {290, 290}, {300, 280}}, {300, 280}},
      {{300, 300}, {"G3F3"}, {{300, 300}, {297, 303}, {300, 306}}, {300, 306}},
  };
  for (const StrokeCase& c : cases) {
    // Mode 12 is already set, so only the detour through mode 0 clears the strokes of the previous
    // case.
    console.SetScreenMode(0);
    console.SetScreenMode(12);
    // Puts the pen at the start and sets that pixel, which is why the expected set begins with the
    // first corner.
    canvas().PlotPoint(c.start.x, c.start.y);
    for (std::string_view commands : c.strings) canvas().TurtleDraw(commands);

    PixelSet expected{c.path.front()};
    for (std::size_t i = 1; i < c.path.size(); ++i)
      expected.merge(StrokePixels(c.path[i - 1], c.path[i]));
    EXPECT_EQ(Colour(15), expected) << c.strings.front();
    // Colour 15 alone would miss stray pixels in another colour, so the union of colours has to
    // match too.
    EXPECT_EQ(Drawn(), expected) << c.strings.front();
    EXPECT_EQ(canvas().penPosition(), c.pen) << c.strings.front();
  }
}

TEST_F(CanvasTest, PenStartsInTheMiddleInColour15AfterTheSwitch) {
  // No PlotPoint comes first, so the pen's place and colour are those the mode switch left.
  canvas().TurtleDraw("R20");
  EXPECT_EQ(Colour(15), StrokePixels({320, 240}, {340, 240}));
  EXPECT_EQ(canvas().penPosition(), (PixelPoint{340, 240}));
}

TEST_F(CanvasTest, MovesBeforeAFaultyCommandAreDrawn) {
  // R5 is carried out before X raises the error, and its pixels stay: 320 + 5 = 325.
  EXPECT_EQ(ErrorNumberOf([&] { canvas().TurtleDraw("R5X"); }), 5);
  EXPECT_EQ(Colour(15), StrokePixels({320, 240}, {325, 240}));
}

TEST_F(CanvasTest, PenColourFollowsTheForegroundOnlyAtPointBoxAndCircle) {
  struct Case {
    const char* operation;
    std::function<void(console::Canvas&)> call;
    PixelPoint pen;
  };
  // The operations leave the pen in different places: at the point, at the second corner and at
  // the centre.
  const Case cases[] = {
      {"PlotPoint", [](console::Canvas& c) { c.PlotPoint(50, 50); }, {50, 50}},
      {"DrawBox", [](console::Canvas& c) { c.DrawBox(40, 40, 60, 70); }, {60, 70}},
      {"DrawCircle", [](console::Canvas& c) { c.DrawCircle(100, 100, 5); }, {100, 100}},
  };
  for (const Case& c : cases) {
    console.SetScreenMode(0);
    console.SetScreenMode(12);
    canvas().PlotPoint(200, 300);
    // The foreground becomes 4, but the pen keeps the 15 it took at PlotPoint, so R20 still draws
    // in 15.
    console.SetColor(4);
    canvas().TurtleDraw("R20");
    EXPECT_EQ(Colour(15), StrokePixels({200, 300}, {220, 300})) << c.operation;
    EXPECT_EQ(canvas().penColor(), 15) << c.operation;

    c.call(canvas());
    EXPECT_EQ(canvas().penPosition(), c.pen) << c.operation;
    EXPECT_EQ(canvas().penColor(), 4) << c.operation;
    // Starts a stroke well away from the shapes above. PlotPoint takes colour 4, and the change to
    // 15 after it must not reach the pen.
    canvas().PlotPoint(400, 400);
    console.SetColor(15);
    canvas().TurtleDraw("R5");
    // The operation under test has left pixels in colour 4 elsewhere, so only the part of the row
    // under the new stroke is read.
    EXPECT_EQ(PixelsOfColour(screen(), 4, {400, 400}, {405, 400}),
              StrokePixels({400, 400}, {405, 400}))
        << c.operation;
  }
}

TEST_F(CanvasTest, FloodFillSetsThePenColourToItsPaint) {
  canvas().DrawBox(0, 0, 50, 50);
  // A foreground other than the paint shows that the pen takes colour 1 from the fill and not from
  // SetColor.
  console.SetColor(4);
  canvas().FloodFill(25, 25, 1, 15);
  EXPECT_EQ(canvas().penPosition(), (PixelPoint{25, 25}));
  canvas().TurtleDraw("R100");  // out through the outline onto black
  // The fill has already painted the inside with colour 1, so the stroke can be told apart only
  // from the outline at x = 50 onwards. It ends at 25 + 100 = 125.
  EXPECT_EQ(PixelsOfColour(screen(), 1, {50, 25}, {639, 25}), StrokePixels({50, 25}, {125, 25}));
}

TEST_F(CanvasTest, DrawBoxDrawsTheOutlineAndEndsAtTheSecondCorner) {
  // Neighbouring sides share a corner, which the set holds once: 21 + 21 + 6 + 6 - 4 = 50 pixels.
  const PixelSet outline = [] {
    PixelSet pixels = StrokePixels({10, 20}, {30, 20});
    pixels.merge(StrokePixels({10, 25}, {30, 25}));
    pixels.merge(StrokePixels({10, 20}, {10, 25}));
    pixels.merge(StrokePixels({30, 20}, {30, 25}));
    return pixels;
  }();
  canvas().DrawBox(10, 20, 30, 25);
  EXPECT_EQ(Drawn(), outline);
  EXPECT_EQ(canvas().penPosition(), (PixelPoint{30, 25}));

  console.SetScreenMode(0);
  console.SetScreenMode(12);
  // The same corners in reverse give the same outline, but the pen ends at the corner named
  // second.
  canvas().DrawBox(30, 25, 10, 20);
  EXPECT_EQ(Drawn(), outline);
  EXPECT_EQ(canvas().penPosition(), (PixelPoint{10, 20}));
}

TEST_F(CanvasTest, OffScreenPixelsAreClipped) {
  // Nothing is visible at x = 700, yet the pen goes there. L260 then runs to 440 and shows from
  // the right edge, 639, inwards.
  canvas().PlotPoint(700, 10);
  EXPECT_EQ(Drawn(), PixelSet{});
  EXPECT_EQ(canvas().penPosition(), (PixelPoint{700, 10}));
  canvas().TurtleDraw("L260");
  EXPECT_EQ(Drawn(), StrokePixels({440, 10}, {639, 10}));

  console.SetScreenMode(0);
  console.SetScreenMode(12);
  // The top and left sides lie off the screen. Only row 5 and column 5 remain, each cut at 0.
  canvas().DrawBox(-5, -5, 5, 5);
  PixelSet box = StrokePixels({0, 5}, {5, 5});
  box.merge(StrokePixels({5, 0}, {5, 5}));
  EXPECT_EQ(Drawn(), box);

  console.SetScreenMode(0);
  console.SetScreenMode(12);
  // Centred in the bottom left corner, the ring keeps 5 of its 16 pixels: those with x offset 0 or
  // more and y offset 0 or less.
  canvas().DrawCircle(0, 479, 3);
  EXPECT_EQ(Drawn(), (PixelSet{{3, 479}, {0, 476}, {1, 476}, {3, 478}, {2, 477}}));

  console.SetScreenMode(0);
  console.SetScreenMode(12);
  canvas().PlotPoint(-5, -5);
  // F20 goes from (-5, -5) to (15, 15) and becomes visible at (0, 0).
  canvas().TurtleDraw("F20");
  canvas().PlotPoint(100, -1);
  canvas().TurtleDraw("R30000");  // along the row above the screen
  EXPECT_EQ(Drawn(), StrokePixels({0, 0}, {15, 15}));
  EXPECT_EQ(canvas().penPosition(), (PixelPoint{30100, -1}));
}

TEST_F(CanvasTest, CoordinatesOutsideSixteenBitsOverflow) {
  // Both ends of the signed 16-bit range are accepted; one step beyond either raises error 6.
  EXPECT_EQ(ErrorNumberOf([&] { canvas().PlotPoint(32767, -32768); }), std::nullopt);
  EXPECT_EQ(ErrorNumberOf([&] { canvas().PlotPoint(32768, 0); }), 6);
  EXPECT_EQ(ErrorNumberOf([&] { canvas().DrawBox(0, 0, 0, -32769); }), 6);
  canvas().PlotPoint(320, 240);
  // 320 + 32447 = 32767, the last valid column. R1 would need 32768, so it fails and leaves the
  // pen where it was.
  EXPECT_EQ(ErrorNumberOf([&] { canvas().TurtleDraw("R32447"); }), std::nullopt);
  EXPECT_EQ(ErrorNumberOf([&] { canvas().TurtleDraw("R1"); }), 6);
  EXPECT_EQ(canvas().penPosition(), (PixelPoint{32767, 240}));
}

TEST_F(CanvasTest, MidpointCirclesArePixelExact) {
  struct Case {
    float radius;
    const PixelSet& ring;
  };
  // Fractional radii go to the nearest whole number: 2.4 gives the ring of 2, and 2.6 the ring of
  // 3.
  const Case cases[] = {{2, kRadius2}, {3, kRadius3},    {1, kRadius1},
                        {4, kRadius4}, {2.4f, kRadius2}, {2.6f, kRadius3}};
  for (const Case& c : cases) {
    console.SetScreenMode(0);
    console.SetScreenMode(12);
    canvas().DrawCircle(100, 50, c.radius);
    EXPECT_EQ(Drawn(), Around({100, 50}, c.ring)) << c.radius;
    EXPECT_EQ(canvas().penPosition(), (PixelPoint{100, 50}));
  }
  console.SetScreenMode(0);
  console.SetScreenMode(12);
  // Radius 0 draws the centre itself, which the larger rings leave blank.
  canvas().DrawCircle(7, 8, 0);
  EXPECT_EQ(Drawn(), (PixelSet{{7, 8}}));
}

TEST_F(CanvasTest, CircleRadiusErrors) {
  EXPECT_EQ(ErrorNumberOf([&] { canvas().DrawCircle(0, 0, -1); }), 5);
  // This would round to 0, a valid radius, but a negative value is refused however small.
  EXPECT_EQ(ErrorNumberOf([&] { canvas().DrawCircle(0, 0, -0.3f); }), 5);
  EXPECT_EQ(
      ErrorNumberOf([&] { canvas().DrawCircle(0, 0, std::numeric_limits<float>::quiet_NaN()); }),
      5);
  // The limit applies to the rounded radius: 32767.6 becomes 32768 and overflows, while 32767.4
  // becomes 32767 and passes.
  EXPECT_EQ(ErrorNumberOf([&] { canvas().DrawCircle(0, 0, 32767.6f); }), 6);
  EXPECT_EQ(
      ErrorNumberOf([&] { canvas().DrawCircle(0, 0, std::numeric_limits<float>::infinity()); }), 6);
  EXPECT_EQ(ErrorNumberOf([&] { canvas().DrawCircle(0, 0, 32767.4f); }), std::nullopt);
}

// Uses ConsoleTest because the set-up of CanvasTest would already have switched to mode 12. The
// arguments are valid there, so error 5 comes from the text mode.
TEST_F(ConsoleTest, CanvasNeedsGraphicsMode) {
  console::Canvas& canvas = console.canvas();
  const std::function<void()> calls[] = {
      [&] { canvas.DrawBox(1, 1, 5, 5); }, [&] { canvas.FloodFill(1, 1, 1, 15); },
      [&] { canvas.PlotPoint(1, 1); },     [&] { canvas.DrawCircle(10, 10, 2); },
      [&] { canvas.TurtleDraw("R5"); },
  };
  for (const auto& call : calls) EXPECT_EQ(ErrorNumberOf(call), 5);
}

class FloodFillTest : public CanvasTest {
 protected:
  // A box outline in colour 15 on black, inside x 101-199, y 101-149.
  void SetUp() override {
    // Must run first: in text mode DrawBox raises error 5.
    CanvasTest::SetUp();
    canvas().DrawBox(100, 100, 200, 150);
    outline_ = Colour(15);
  }
  static PixelSet Inside() {
    PixelSet inside;
    for (int y = 101; y <= 149; ++y) {
      for (int x = 101; x <= 199; ++x) inside.insert({x, y});
    }
    return inside;
  }
  // Taken before a test fills anything, so that damage to the border shows up in a comparison.
  PixelSet outline_;
};

TEST_F(FloodFillTest, PaintsTheInsideOfABoxOnly) {
  canvas().FloodFill(150, 125, 1, 15);
  EXPECT_EQ(Colour(1), Inside());
  EXPECT_EQ(Colour(15), outline_);
  // Counting black pixels catches paint outside the box: 307200 - 300 - 4851 = 302049 must remain.
  EXPECT_EQ(Colour(0).size(), 640u * 480u - outline_.size() - Inside().size());
  EXPECT_EQ(canvas().penPosition(), (PixelPoint{150, 125}));
  EXPECT_EQ(canvas().penColor(), 1);
}

TEST_F(FloodFillTest, PaintsOverEveryColourButTheBorder) {
  console.SetColor(4);
  canvas().PlotPoint(110, 110);
  canvas().TurtleDraw("R50");
  canvas().PlotPoint(300, 110);  // outside the box
  canvas().TurtleDraw("R50");
  // The stroke at y = 110 inside the box is painted over, while the one beyond the border keeps
  // colour 4.
  canvas().FloodFill(150, 125, 1, 15);
  EXPECT_EQ(Colour(1), Inside());
  EXPECT_EQ(Colour(4), StrokePixels({300, 110}, {350, 110}));
}

TEST_F(FloodFillTest, SeedOnTheBorderOrOffTheScreenPaintsNothing) {
  // The seed lies on the left side of the box. Nothing is painted, but the pen still moves there.
  canvas().FloodFill(100, 120, 1, 15);
  EXPECT_EQ(Colour(1), PixelSet{});
  EXPECT_EQ(canvas().penPosition(), (PixelPoint{100, 120}));
  canvas().FloodFill(-1, 10, 1, 15);
  EXPECT_EQ(Colour(1), PixelSet{});
  EXPECT_EQ(canvas().penPosition(), (PixelPoint{-1, 10}));
}

TEST_F(FloodFillTest, RunsAlreadyInThePaintColourStopTheFill) {
  // A band across the whole inside, already in the paint colour.
  console.SetColor(1);
  canvas().PlotPoint(101, 120);
  // 101 + 98 = 199, so the band touches both walls and leaves no gap to pass through.
  canvas().TurtleDraw("R98");

  canvas().FloodFill(150, 140, 1, 15);
  PixelSet below;
  for (const PixelPoint& p : Inside()) {
    // Row 120 is the band itself, which counts because it already has the paint colour.
    if (p.y >= 120) below.insert(p);
  }
  EXPECT_EQ(Colour(1), below);  // nothing above the band was reached

  canvas().FloodFill(150, 140, 1, 15);  // now a region of the paint colour throughout
  EXPECT_EQ(Colour(1), below);

  canvas().FloodFill(150, 120, 1, 15);  // the seed's own run is searched from all the same
  EXPECT_EQ(Colour(1), Inside());
}

TEST_F(CanvasTest, FillWithoutBorderIsBoundedByTheScreenEdge) {
  // No pixel has colour 15, so a fill from the bottom right corner has to cover the whole screen.
  canvas().FloodFill(639, 479, 2, 15);
  EXPECT_EQ(Colour(2).size(), 640u * 480u);
}

// A deterministic speckle of border pixels, about one pixel in four: the
// fill keeps thousands of runs pending.
void DrawSpeckle(ScreenMemory& screen) {
  // A fixed start value gives the same field on each run. Unsigned arithmetic wraps at 32 bits, as
  // the generator needs.
  std::uint32_t state = 12345;
  for (int y = 0; y < ScreenMemory::kHeight; ++y) {
    for (int x = 0; x < ScreenMemory::kWidth; ++x) {
      state = state * 1664525u + 1013904223u;
      // The top byte has 256 values, 64 of which set a pixel. The low bits of such a generator
      // repeat too soon to be used.
      if ((state >> 24) < 64) screen.SetPixel(x, y, 15);
    }
  }
}

// The pixels joined to the seed by horizontal and vertical steps through
// pixels that are not of the border colour.
PixelSet ConnectedRegion(const ScreenMemory& screen, PixelPoint seed, int border) {
  std::vector<bool> seen(static_cast<std::size_t>(ScreenMemory::kWidth * ScreenMemory::kHeight));
  PixelSet region;
  std::queue<PixelPoint> queue;
  queue.push(seed);
  while (!queue.empty()) {
    const PixelPoint p = queue.front();
    queue.pop();
    // Neighbours are queued unchecked, so the screen test must come before the pixel is read and
    // before the index is formed.
    if (!ScreenMemory::OnScreen(p.x, p.y) || screen.pixel(p.x, p.y) == border) continue;
    const auto index = static_cast<std::size_t>(p.y * ScreenMemory::kWidth + p.x);
    // A pixel can be queued from several sides; only its first visit counts, which also ends the
    // search.
    if (seen[index]) continue;
    seen[index] = true;
    region.insert(p);
    for (const PixelPoint step :
         {PixelPoint{1, 0}, PixelPoint{-1, 0}, PixelPoint{0, 1}, PixelPoint{0, -1}}) {
      queue.push({p.x + step.x, p.y + step.y});
    }
  }
  return region;
}

TEST_F(CanvasTest, FillReachesExactlyTheConnectedRegionOfAnIntricateField) {
  DrawSpeckle(machine.screen());
  const PixelSet border = Colour(15);
  const PixelPoint seed{320, 240};
  // The speckle may have put a border pixel on the seed, and the fill would then paint nothing.
  machine.screen().SetPixel(seed.x, seed.y, 0);
  const PixelSet region = ConnectedRegion(screen(), seed, 15);
  // A small region would prove little, so the test stops here unless the seed opens onto a large
  // part of the field.
  ASSERT_GT(region.size(), 100000u);

  canvas().FloodFill(seed.x, seed.y, 1, 15);
  EXPECT_EQ(Colour(1), region);
  // Pockets sealed off by border pixels must stay black.
  EXPECT_EQ(Colour(0).size(), 640u * 480u - region.size() - Colour(15).size());
}

TEST_F(CanvasTest, FillRunsOutOfMemoryOnALatticeOfTinyPockets) {
  // Border pixels at odd x and odd y cut each odd row into 320 runs of one pixel, far more than
  // the fill can keep pending.
  for (int y = 1; y < ScreenMemory::kHeight; y += 2) {
    for (int x = 1; x < ScreenMemory::kWidth; x += 2) machine.screen().SetPixel(x, y, 15);
  }
  EXPECT_EQ(ErrorNumberOf([&] { canvas().FloodFill(0, 0, 1, 15); }), 7);
}

TEST_F(CanvasTest, FillColoursOutOfRangeAreIllegal) {
  // Colours run from 0 to 15. Paint and border are each tried with a value just outside.
  EXPECT_EQ(ErrorNumberOf([&] { canvas().FloodFill(10, 10, 16, 15); }), 5);
  EXPECT_EQ(ErrorNumberOf([&] { canvas().FloodFill(10, 10, 1, -1); }), 5);
}

}  // namespace
}  // namespace kelvoran::testing
