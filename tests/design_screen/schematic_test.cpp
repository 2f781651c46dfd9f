#include "design_screen/schematic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "design_record/monostable_design.h"
#include "platform/palette.h"
#include "platform/terminal_graphics/finished_design_screen.h"
#include "support/console_fixture.h"
#include "support/png_decode.h"
#include "support/screen_pixels.h"

namespace kelvoran::testing {
namespace {

using platform::ScreenMemory;

constexpr int kWhite = 15;
constexpr int kBlue = 1;
constexpr int kBlack = 0;

// The design screen's picture of a design with this isPnp.
ScreenMemory Schematic(float isPnp) {
  // Machine and console end with this call, so the screen must leave by value. A fresh pair per
  // call also keeps one drawing from showing through in the next.
  platform::MemoryMachine machine;
  console::Console console(machine);
  MonostableDesign design;
  design.isPnp = isPnp;
  DrawSchematic(console, design);
  return machine.screen();
}

const ScreenMemory& NpnPicture() {
  static const ScreenMemory picture = Schematic(0);
  return picture;
}
const ScreenMemory& PnpPicture() {
  static const ScreenMemory picture = Schematic(1);
  return picture;
}

bool AllOfColour(const ScreenMemory& screen, const PixelSet& pixels, int colour) {
  return std::ranges::all_of(pixels,
                             [&](PixelPoint p) { return screen.pixel(p.x, p.y) == colour; });
}

PixelSet BoxOutline(PixelPoint a, PixelPoint b) {
  // a and b are opposite corners and lie on the outline themselves. A corner shared by two strokes
  // is held once, as the pixels form a set.
  PixelSet pixels = StrokePixels(a, {b.x, a.y});
  pixels.merge(StrokePixels({b.x, a.y}, b));
  pixels.merge(StrokePixels(b, {a.x, b.y}));
  pixels.merge(StrokePixels({a.x, b.y}, a));
  return pixels;
}

// Rows and columns count from 1 and a cell is 8 by 16 pixels. R3 in row 7, column 66 thus covers x
// 520 to 535 and y 96 to 111.
struct Label {
  std::string_view text;
  int row;
  int column;
  PixelPoint topLeft() const { return {(column - 1) * 8, (row - 1) * 16}; }
  // The last pixel still inside the label, hence the - 1; Covers compares with <= and relies on
  // it.
  PixelPoint bottomRight() const {
    return {(column - 1 + static_cast<int>(text.size())) * 8 - 1, row * 16 - 1};
  }
  bool Covers(PixelPoint p) const {
    return p.x >= topLeft().x && p.x <= bottomRight().x && p.y >= topLeft().y &&
           p.y <= bottomRight().y;
  }
};

// Together these texts fill 28 cells. A label added to the NPN drawing must be added here too, or
// the count of cells with text no longer agrees.
constexpr Label kNpnLabels[] = {
    {"Trigger", 18, 48}, {"+Vcc", 4, 24}, {"R3", 7, 66}, {"Q2", 15, 66}, {"Q1", 15, 28},
    {"C1", 9, 38},       {"Out", 11, 72}, {"R2", 7, 46}, {"R1", 7, 28},  {"R4", 15, 41},
};

bool InsideAnyLabel(PixelPoint p) {
  return std::ranges::any_of(kNpnLabels, [&](const Label& label) { return label.Covers(p); });
}

TEST(Schematic, EndsInGraphicsModeInWhiteBelowTheLastLabel) {
  platform::MemoryMachine machine;
  console::Console console(machine);
  MonostableDesign design;
  DrawSchematic(console, design);
  EXPECT_EQ(console.mode(), 12);
  EXPECT_EQ(console.foreground(), 15);
  EXPECT_EQ(console.cursorRow(), 16);
  EXPECT_EQ(console.cursorColumn(), 1);
}

TEST(Schematic, BlueFrameWithBlackPanelAndDivider) {
  const ScreenMemory& screen = NpnPicture();
  EXPECT_TRUE(AllOfColour(screen, BoxOutline({1, 16}, {638, 463}), kWhite));
  EXPECT_TRUE(AllOfColour(screen, BoxOutline({8, 25}, {180, 180}), kWhite));
  EXPECT_TRUE(AllOfColour(screen, StrokePixels({60, 25}, {60, 180}), kWhite));

  for (int y = 0; y < ScreenMemory::kHeight; ++y) {
    for (int x = 0; x < ScreenMemory::kWidth; ++x) {
      const int colour = screen.pixel(x, y);
      const bool outsideFrame = x < 1 || x > 638 || y < 16 || y > 463;
      const bool insidePanel = x >= 9 && x <= 179 && y >= 26 && y <= 179;
      // One pixel wider than insidePanel on each side, so the box's own white line falls into no
      // branch below.
      const bool inPanelBox = x >= 8 && x <= 180 && y >= 25 && y <= 180;
      if (outsideFrame) {
        ASSERT_EQ(colour, kBlack) << x << ',' << y;  // text rows 1 and 30 stay black
      } else if (insidePanel) {
        ASSERT_EQ(colour, x == 60 ? kWhite : kBlack) << x << ',' << y;
      } else if (!inPanelBox && !InsideAnyLabel({x, y}) && x > 1 && x < 638 && y > 16 && y < 463) {
        // The circuit's strokes are white on the blue field, so both colours pass. Label cells are
        // left out because their background is black.
        ASSERT_TRUE(colour == kBlue || colour == kWhite) << x << ',' << y;  // no black left
      }
    }
  }
}

// The docs' pictures of the design screens are the reference: the
// schematic drawn alone is each of them pixel for pixel, but in the cells
// where the panel and the check's lines write their text.
TEST(Schematic, IsTheDocsPictureOutsideThePanelsText) {
  struct Reference {
    float isPnp;
    std::string_view keys;  // the session the picture shows
    std::string_view picture;
  };
  constexpr Reference kReferences[] = {
      {0, "\rN\r12\r.001\r5\r", "docs/design-npn.png"},
      {1, "\rP\r-12\r.001\r10\r", "docs/design-pnp.png"},
  };
  for (const Reference& reference : kReferences) {
    SCOPED_TRACE(reference.picture);
    const DecodedPicture picture =
        DecodePngFile(std::filesystem::path(KELVORAN_SOURCE_DIR) / reference.picture);
    ASSERT_EQ(picture.width, ScreenMemory::kWidth);
    ASSERT_EQ(picture.height, ScreenMemory::kHeight);
    const ScreenMemory designScreen = FinishedDesignScreen(reference.keys);
    const ScreenMemory& schematic = reference.isPnp == 1 ? PnpPicture() : NpnPicture();
    int comparedCells = 0;
    for (int row = 0; row < ScreenMemory::kGraphicsRows; ++row) {
      for (int column = 0; column < ScreenMemory::kColumns; ++column) {
        if (designScreen.cellText(row, column).present && !schematic.cellText(row, column).present)
          continue;
        ++comparedCells;
        for (int y = row * 16; y < (row + 1) * 16; ++y) {
          for (int x = column * 8; x < (column + 1) * 8; ++x) {
            ASSERT_EQ(picture.at(x, y), platform::PaletteRgb(schematic.pixel(x, y)))
                << "at " << x << ',' << y << " (row " << row + 1 << ", column " << column + 1
                << ")";
          }
        }
      }
    }
    EXPECT_GT(comparedCells, 1700);  // of 2400: the text takes some 615
  }
}

TEST(Schematic, LabelsStandInBlackCellsThatRecordTheirText) {
  const ScreenMemory& screen = NpnPicture();
  int cellsWithText = 0;
  for (int row = 0; row < ScreenMemory::kGraphicsRows; ++row) {
    for (int column = 0; column < ScreenMemory::kColumns; ++column) {
      cellsWithText += screen.cellText(row, column).present;
    }
  }
  int labelCells = 0;
  for (const Label& label : kNpnLabels) {
    labelCells += static_cast<int>(label.text.size());
    EXPECT_EQ(TextRow(screen, label.row)
                  .substr(static_cast<std::size_t>(label.column - 1), label.text.size()),
              label.text);
    for (std::size_t i = 0; i < label.text.size(); ++i) {
      const auto& cell = screen.cellText(label.row - 1, label.column - 1 + static_cast<int>(i));
      EXPECT_EQ(cell, (platform::CellText{static_cast<std::uint8_t>(label.text[i]), 15, true}));
    }
    // Black and white must add up to the whole area, so no blue is left in it: 896 pixels for the
    // 7 cells of Trigger.
    const PixelSet black = PixelsOfColour(screen, kBlack, label.topLeft(), label.bottomRight());
    const PixelSet white = PixelsOfColour(screen, kWhite, label.topLeft(), label.bottomRight());
    EXPECT_EQ(black.size() + white.size(), label.text.size() * 8 * 16) << label.text;
    // Blank cells would satisfy the sum above; more than 10 white pixels per character show that
    // glyphs were drawn.
    EXPECT_GT(white.size(), 10u * label.text.size()) << label.text;
  }
  // Equal totals mean that no cell outside the labels records text.
  EXPECT_EQ(cellsWithText, labelCells);
}

TEST(Schematic, NoLabelCoversAStroke) {
  // Each label stands in open blue field: no stroke, circle or fill boundary
  // enters the cells it repainted.
  for (const Label& label : kNpnLabels) {
    // One pixel out on each side: for R3 the ring runs from 519,95 to 536,112. A stroke entering
    // the label would have to cross it and leave a white pixel.
    const PixelPoint a{label.topLeft().x - 1, label.topLeft().y - 1};
    const PixelPoint b{label.bottomRight().x + 1, label.bottomRight().y + 1};
    EXPECT_TRUE(AllOfColour(NpnPicture(), BoxOutline(a, b), kBlue)) << label.text;
  }
}

TEST(Schematic, FormsDifferInTheEmitterArrowsAndTheSupplyLabelOnly) {
  // These sets serve twice: their pixels must be white in their own form's picture, and a pixel
  // that differs between the pictures must be in one of them or in the sign's cell.
  PixelSet npnArrows = StrokePixels({505, 230}, {505, 225});
  npnArrows.merge(StrokePixels({245, 230}, {245, 225}));
  npnArrows.merge(PixelSet{{504, 228}, {504, 227}, {503, 229}, {502, 229}});
  npnArrows.merge(PixelSet{{246, 228}, {246, 227}, {248, 229}});
  PixelSet pnpBarbs = StrokePixels({490, 215}, {494, 215});
  pnpBarbs.merge(StrokePixels({260, 215}, {256, 215}));
  const Label sign{"+", 4, 24};

  const ScreenMemory& npn = NpnPicture();
  const ScreenMemory& pnp = PnpPicture();
  EXPECT_TRUE(AllOfColour(npn, npnArrows, kWhite));
  EXPECT_TRUE(AllOfColour(pnp, pnpBarbs, kWhite));
  // Samples that the other form lacks these marks; if both pictures carried both, the colour
  // checks above would still pass.
  for (const PixelPoint p : {PixelPoint{505, 226}, PixelPoint{245, 227}, PixelPoint{503, 229}}) {
    EXPECT_EQ(pnp.pixel(p.x, p.y), kBlue);
  }
  for (const PixelPoint p : {PixelPoint{492, 215}, PixelPoint{257, 215}}) {
    EXPECT_EQ(npn.pixel(p.x, p.y), kBlue);
  }
  EXPECT_EQ(TextRow(npn, 4).substr(23, 4), "+Vcc");
  EXPECT_EQ(TextRow(pnp, 4).substr(23, 4), "-Vcc");

  // The scan only limits where the pictures may differ, so this flag shows that the sign differs
  // in pixels as well as in recorded text.
  bool labelDiffers = false;
  for (int y = 0; y < ScreenMemory::kHeight; ++y) {
    for (int x = 0; x < ScreenMemory::kWidth; ++x) {
      if (npn.pixel(x, y) == pnp.pixel(x, y)) continue;
      const PixelPoint p{x, y};
      const bool inLabel = sign.Covers(p);
      labelDiffers = labelDiffers || inLabel;
      EXPECT_TRUE(inLabel || npnArrows.contains(p) || pnpBarbs.contains(p)) << x << ',' << y;
    }
  }
  EXPECT_TRUE(labelDiffers);
}

TEST(Schematic, OnlyIsPnpOfOneSelectsThePnpForm) {
  // 0.99999994f is the float next below 1, so even a comparison with a tiny tolerance would fail
  // here.
  for (const float isPnp : {-1.0f, 0.5f, 2.0f, 0.99999994f}) {
    const ScreenMemory picture = Schematic(isPnp);
    EXPECT_TRUE(
        std::equal(picture.pixels().begin(), picture.pixels().end(), NpnPicture().pixels().begin()))
        << isPnp;
  }
}

TEST_F(ConsoleTest, SchematicDrawsNothingWhileStartOverIsSet) {
  console.Locate(3, 5);
  console.PrintText("entry dialog");
  // A copy, since the machine's own cells would change with a drawing and then compare equal to
  // themselves.
  const std::vector<platform::TextCell> before(machine.screen().textCells().begin(),
                                               machine.screen().textCells().end());
  const int presents = machine.presentCount();
  MonostableDesign design;
  design.startOver = "TRUE";
  DrawSchematic(console, design);
  EXPECT_EQ(console.mode(), 0);
  EXPECT_EQ(machine.screen().mode(), platform::ScreenMode::kText);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), machine.screen().textCells().begin()));
  EXPECT_EQ(machine.presentCount(), presents);
  EXPECT_EQ(console.cursorRow(), 3);
  // Column 5 plus the 12 characters of the text: the cursor is still where PrintText left it.
  EXPECT_EQ(console.cursorColumn(), 17);
}

}  // namespace
}  // namespace kelvoran::testing
