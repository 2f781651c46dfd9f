#include "platform/terminal/terminal_renderer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <memory>
#include <random>

#include "platform/cp437.h"
#include "platform/palette.h"
#include "platform/terminal/nearest_256.h"
#include "platform/terminal/pen.h"
#include "support/virtual_terminal.h"

namespace kelvoran::platform::terminal {
namespace {

using testing::VirtualTerminal;

// A renderer whose output goes into libvterm, to be compared with the screen.
class Rendering : public ::testing::Test {
 protected:
  // Both sides start with the same size; a test that resizes one must resize the other too if the
  // sizes are to agree.
  explicit Rendering(ColourMode mode = ColourMode::kTrueColour, TerminalSize size = {25, 80})
      : renderer(mode, size), terminal(size.rows, size.columns) {}

  // Returns the bytes of this frame alone, after the terminal has taken them in, so that a test
  // can check the cost and the effect of the same frame.
  std::string Frame() {
    std::string out;
    renderer.Render(screen, out);
    terminal.Feed(out);
    return out;
  }

  void Fill(std::uint8_t attribute) { screen.FillRows(0, screen.rows() - 1, attribute); }

  // Every cell of the screen as the terminal shows it, at `origin`.
  void ExpectTerminalShowsScreen(TerminalCell origin = {0, 0}) {
    for (int row = 0; row < screen.rows(); ++row) {
      for (int column = 0; column < ScreenMemory::kColumns; ++column) {
        const TextCell& cell = screen.textCell(row, column);
        // The virtual terminal counts from 1 and the screen from 0: with origin {3, 10}, screen
        // cell 0,0 is looked up at 4,11.
        const int r = origin.row + row + 1, c = origin.column + column + 1;
        ASSERT_EQ(terminal.Character(r, c), kCp437ToUnicode[cell.code]) << r << "," << c;
        ASSERT_EQ(terminal.Foreground(r, c), PaletteRgb(cell.foreground())) << r << "," << c;
        ASSERT_EQ(terminal.Background(r, c), PaletteRgb(cell.background())) << r << "," << c;
        ASSERT_EQ(terminal.Blinks(r, c), cell.blinks()) << r << "," << c;
      }
    }
    // A hidden cursor is checked for being hidden only; where it stands does not matter.
    if (screen.cursor.visible) {
      EXPECT_TRUE(terminal.cursorVisible());
      EXPECT_EQ(terminal.Cursor(), std::make_pair(origin.row + screen.cursor.row + 1,
                                                  origin.column + screen.cursor.column + 1));
    } else {
      EXPECT_FALSE(terminal.cursorVisible());
    }
  }

  ScreenMemory screen;
  TerminalRenderer renderer;
  VirtualTerminal terminal;
};

TEST_F(Rendering, NothingChangedWritesNothing) {
  Fill(0x1F);
  EXPECT_FALSE(Frame().empty());
  // An empty frame means that neither cells nor cursor state are sent again, here and after the
  // cursor has changed.
  EXPECT_EQ(Frame(), "");
  screen.cursor = {true, CursorShape::kUnderline, 24, 54};
  EXPECT_FALSE(Frame().empty());
  EXPECT_EQ(Frame(), "");
}

TEST_F(Rendering, ChangedCellWritesOnlyItsBytes) {
  Fill(0x1F);
  Frame();
  screen.textCell(4, 9) = {'x', 0x1F};
  // Row 4 and column 9 become 5;10 in the sequence. The pen is still that of the first frame, so
  // no colour is sent.
  EXPECT_EQ(Frame(), "\x1b[5;10Hx");
  screen.textCell(4, 11) = {205, 0x1E};
  // The blank between is written again: one byte is cheaper than a move.
  EXPECT_EQ(Frame(), " \x1b[38;2;255;255;85m\xe2\x95\x90");
  screen.textCell(4, 20) = {'y', 0x1F};
  // The cursor stands at column 12 after the last write, so 8 steps right reach column 20. Only
  // the foreground is sent, since 0x1E and 0x1F share their background.
  EXPECT_EQ(Frame(), "\x1b[8C\x1b[38;2;255;255;255my");
  ExpectTerminalShowsScreen();
}

TEST_F(Rendering, EchoOfATypedCharacterIsOneByte) {
  Fill(0x1F);
  screen.cursor = {true, CursorShape::kUnderline, 24, 54};
  Frame();
  screen.textCell(24, 54) = {'x', 0x1F};
  screen.cursor.column = 55;
  // Writing the x moves the terminal's cursor to column 55 by itself, just where the screen wants
  // it, so no move follows.
  EXPECT_EQ(Frame(), "x");
  screen.cursor.column = 54;
  EXPECT_EQ(Frame(), "\b");
  ExpectTerminalShowsScreen();
}

TEST_F(Rendering, CursorShapesAndHiding) {
  screen.cursor = {true, CursorShape::kUnderline, 3, 7};
  EXPECT_NE(Frame().find("\x1b[3 q"), std::string::npos);
  EXPECT_EQ(terminal.cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  screen.cursor.shape = CursorShape::kHalfBlock;
  // Terminals have no half-block cursor, so the full block stands for it. Only the shape is sent,
  // as position and visibility are unchanged.
  EXPECT_EQ(Frame(), "\x1b[1 q");
  EXPECT_EQ(terminal.cursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);
  screen.cursor.visible = false;
  EXPECT_EQ(Frame(), "\x1b[?25l");
  EXPECT_FALSE(terminal.cursorVisible());
}

// A pty hands a frame over in pieces cut anywhere: the terminal the tests
// read shows the frame as it would whole, the cursor's colour and characters
// of several bytes included, wherever the cut falls.
TEST_F(Rendering, AFrameCutInTwoAnywhereIsReadWhole) {
  renderer.ColourCursor(true);
  Fill(0x1F);
  // Letters and box lines by turns: libvterm misreads a cut character after a letter.
  for (int column = 0; column < 80; ++column) {
    screen.textCell(3, column) = {static_cast<std::uint8_t>(column % 2 ? 205 : 'x'), 0x1E};
  }
  screen.cursor = {true, CursorShape::kUnderline, 24, 54};
  const std::string out = Frame();
  ASSERT_TRUE(terminal.cursorColour());
  for (std::size_t cut = 1; cut < out.size(); ++cut) {
    SCOPED_TRACE(cut);
    VirtualTerminal pieces(25, 80);
    pieces.Feed(std::string_view(out).substr(0, cut));
    pieces.Feed(std::string_view(out).substr(cut));
    ASSERT_EQ(pieces.cursorColour(), terminal.cursorColour());
    ASSERT_EQ(pieces.Cursor(), terminal.Cursor());
    ASSERT_EQ(pieces.RowText(4), terminal.RowText(4));
  }
}

TEST_F(Rendering, TerminalShowsTheScreenAfterEveryKindOfChange) {
  // The fixed seed makes a failing round repeatable. Changes pile up from round to round, so a
  // cell the renderer wrongly skips stays wrong and is found.
  std::mt19937 random(20240601);
  const auto pick = [&](int count) {
    return static_cast<int>(random() % static_cast<unsigned>(count));
  };
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    // One round in four changes up to 400 cells and the others 1 to 12, so both heavy redraws and
    // small updates with cursor moves are covered.
    const int changes = pick(4) == 0 ? 400 : 1 + pick(12);
    for (int change = 0; change < changes; ++change) {
      screen.textCell(pick(25), pick(80)) = {static_cast<std::uint8_t>(pick(256)),
                                             static_cast<std::uint8_t>(pick(256))};
    }
    // Row 24 stays outside the scrolled part and must not move with it.
    if (pick(8) == 0) screen.ScrollUp(0, 23, static_cast<std::uint8_t>(pick(256)));
    screen.cursor = {pick(3) != 0, pick(2) ? CursorShape::kUnderline : CursorShape::kHalfBlock,
                     pick(25), pick(80)};
    Frame();
    ExpectTerminalShowsScreen();
    // A failed ASSERT leaves only the helper it stands in, so the loop has to stop itself.
    if (HasFatalFailure()) return;
  }
}

struct ColourCase {
  ColourMode mode;
  std::uint8_t attribute;
  std::string_view pen;  // the SGR that sets it
};

class ColourModes : public ::testing::TestWithParam<ColourCase> {};

// A new renderer knows no earlier pen, so its first frame writes the full one, starting with the
// reset 0.
TEST_P(ColourModes, PenIsWrittenForTheMode) {
  ScreenMemory screen;
  screen.FillRows(0, 24, GetParam().attribute);
  TerminalRenderer renderer(GetParam().mode, {25, 80});
  std::string out;
  renderer.Render(screen, out);
  EXPECT_NE(out.find(GetParam().pen), std::string::npos) << out.substr(0, 80);
}

// The high bit of an attribute is blink, the next three the background and the low four the
// foreground: 0x97 is blinking colour 7 on 1, hence the 5 in its pen. The Linux console gets
// bright colours as bold plus the dark number, so 14 is 1;33 there and 93 in the basic mode.
INSTANTIATE_TEST_SUITE_P(
    Renderer, ColourModes,
    ::testing::Values(
        ColourCase{ColourMode::kTrueColour, 0x1E, "\x1b[0;38;2;255;255;85;48;2;0;0;170m"},
        ColourCase{ColourMode::kTrueColour, 0x97, "\x1b[0;5;38;2;170;170;170;48;2;0;0;170m"},
        ColourCase{ColourMode::kIndexed256, 0x1E, "\x1b[0;38;5;227;48;5;19m"},
        ColourCase{ColourMode::kIndexed256, 0x78, "\x1b[0;38;5;240;48;5;248m"},
        ColourCase{ColourMode::kBasic16, 0x1E, "\x1b[0;93;44m"},
        ColourCase{ColourMode::kBasic16, 0x43, "\x1b[0;36;41m"},
        ColourCase{ColourMode::kBasic16, 0xE6, "\x1b[0;5;33;43m"},
        ColourCase{ColourMode::kBasic16, 0x78, "\x1b[0;90;47m"},
        ColourCase{ColourMode::kLinuxConsole, 0x1E, "\x1b[0;1;33;44m"},
        ColourCase{ColourMode::kLinuxConsole, 0x43, "\x1b[0;36;41m"}));

TEST(Nearest256, PaletteColoursTakeTheClosestCubeOrGreyEntry) {
  EXPECT_EQ(kNearest256[0], 16);    // black: the cube's corner
  EXPECT_EQ(kNearest256[1], 19);    // blue 0,0,170 -> 0,0,175
  // The cube's levels are 0, 95, 135, 175, 215 and 255, so brown takes steps 3, 1 and 0: 16 + 3 *
  // 36 + 1 * 6 = 130.
  EXPECT_EQ(kNearest256[6], 130);   // brown 170,85,0 -> 175,95,0
  // The grey ramp wins here, being 2 away from 170 where the cube's 175 is 5 away.
  EXPECT_EQ(kNearest256[7], 248);   // light grey 170 -> grey 168
  EXPECT_EQ(kNearest256[8], 240);   // dark grey 85 -> grey 88
  EXPECT_EQ(kNearest256[15], 231);  // white
}

TEST(BasicColours, BrightAndDarkAreDifferentColoursNotBold) {
  ScreenMemory screen;
  screen.FillRows(0, 24, 0x1E);
  TerminalRenderer renderer(ColourMode::kBasic16, {25, 80});
  std::string out;
  renderer.Render(screen, out);
  // Bold would show as a parameter 1, either first or between others, so both places are searched.
  EXPECT_EQ(out.find("\x1b[1;"), std::string::npos);
  EXPECT_EQ(out.find(";1;"), std::string::npos);
  screen.textCell(0, 0) = {'a', 0x16};  // brown: dark yellow
  out.clear();
  renderer.Render(screen, out);
  EXPECT_EQ(out, "\x1b[H\x1b[33ma");
}

TEST(LinuxConsoleColours, BrightnessChangesThroughBoldAlone) {
  ScreenMemory screen;
  screen.FillRows(0, 24, 0x1E);
  TerminalRenderer renderer(ColourMode::kLinuxConsole, {25, 80});
  std::string out;
  renderer.Render(screen, out);
  screen.textCell(0, 0) = {'a', 0x16};  // brown: yellow without bold
  out.clear();
  renderer.Render(screen, out);
  // Colours 14 and 6 share the number 33 here and differ in bold alone, so 22, which ends bold, is
  // the whole change.
  EXPECT_EQ(out, "\x1b[H\x1b[22ma");
}

class LargeTerminal : public Rendering {
 protected:
  LargeTerminal() : Rendering(ColourMode::kTrueColour, {31, 100}) {}
};

TEST_F(LargeTerminal, ScreenStandsCentred) {
  Fill(0x1F);
  screen.textCell(0, 0) = {'<', 0x1F};
  screen.textCell(24, 79) = {'>', 0x1F};
  screen.cursor = {true, CursorShape::kUnderline, 24, 54};
  Frame();
  // The margins are halved: (31 - 25) / 2 = 3 rows and (100 - 80) / 2 = 10 columns.
  ExpectTerminalShowsScreen({3, 10});
  EXPECT_EQ(terminal.RowText(1), std::string(100, ' '));
  // The screen's last cell is shown at 28,90, so this is the cell diagonally outside its corner.
  EXPECT_EQ(terminal.Character(29, 91), U' ');
}

class SmallTerminal : public Rendering {
 protected:
  SmallTerminal() : Rendering(ColourMode::kTrueColour, {20, 60}) {}
};

TEST_F(SmallTerminal, ShowsANoticeUntilResized) {
  Fill(0x1F);
  screen.cursor = {true, CursorShape::kUnderline, 24, 54};
  Frame();
  EXPECT_EQ(terminal.RowText(1).substr(0, 33), "Terminal too small: needs 80 x 22");
  EXPECT_FALSE(terminal.cursorVisible());
  screen.textCell(0, 0) = {'x', 0x1F};
  EXPECT_EQ(Frame(), "");
  terminal.Resize(25, 80);
  renderer.Resize({25, 80});
  Frame();
  ExpectTerminalShowsScreen();
}

TEST_F(Rendering, ResizeRedrawsEverything) {
  Fill(0x1F);
  Frame();
  // Even an unchanged size makes the renderer forget what it has drawn, so the frame clears and
  // writes all 2000 cells, each at least one byte.
  renderer.Resize({25, 80});
  const std::string out = Frame();
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  EXPECT_GT(out.size(), 2000u);
  ExpectTerminalShowsScreen();
}

class GraphicsWithoutPixels : public Rendering {
 protected:
  GraphicsWithoutPixels() : Rendering(ColourMode::kTrueColour, {30, 80}) {}
};

TEST_F(GraphicsWithoutPixels, ShowsTheCellTextOnBlack) {
  Fill(0x1F);
  Frame();
  screen.SwitchMode(ScreenMode::kGraphics);
  screen.WriteGlyphCell(2, 3, 'A', 14);
  screen.WriteGlyphCell(29, 79, 234, 15);
  // With cells of 8 by 16 pixels this lies in row 6, column 12, which is 7,13 on the terminal. It
  // must stay blank, since no presenter is set to show pixels.
  screen.SetPixel(100, 100, 12);
  Frame();
  EXPECT_EQ(terminal.Character(3, 4), U'A');
  EXPECT_EQ(terminal.Foreground(3, 4), PaletteRgb(14));
  EXPECT_EQ(terminal.Background(3, 4), PaletteRgb(0));
  EXPECT_EQ(terminal.Character(30, 80), U'\u03A9');
  EXPECT_EQ(terminal.RowText(7), std::string(80, ' '));
  EXPECT_EQ(terminal.Background(7, 13), PaletteRgb(0));
  // Back in text mode the whole text screen is drawn again, centred.
  screen.SwitchMode(ScreenMode::kText);
  Fill(0x1F);
  Frame();
  // 25 rows on a terminal of 30 leave (30 - 25) / 2 = 2 rows above, and the graphics text that
  // stood there must be gone.
  ExpectTerminalShowsScreen({2, 0});
  EXPECT_EQ(terminal.RowText(1), std::string(80, ' '));
}

}  // namespace
}  // namespace kelvoran::platform::terminal

namespace kelvoran::platform::terminal {
namespace {

// Counts what the renderer asks of a graphics presenter.
class RecordingPresenter final : public ScreenPresenter {
 public:
  // The renderer takes ownership of the presenter, so the count lives with the caller, where the
  // test can still read it.
  explicit RecordingPresenter(int& leaves) : leaves_(leaves) {}
  void Forget() override {}
  void Draw(const ScreenMemory& /*screen*/, const ScreenLayout& /*layout*/,
            FrameWriter& /*out*/) override {}
  void Leave(FrameWriter& /*out*/) override { ++leaves_; }

 private:
  int& leaves_;
};

class GraphicsPresenterChanges : public Rendering {
 protected:
  GraphicsPresenterChanges() : Rendering(ColourMode::kTrueColour, {30, 80}) {
    // `leaves` is declared in this class and has its 0 before the constructor's body runs. The
    // frame at the end puts a picture up, so that each test starts with one to take away.
    renderer.SetGraphicsPresenters({nullptr, std::make_unique<RecordingPresenter>(leaves)});
    screen.SwitchMode(ScreenMode::kGraphics);
    Frame();
  }
  int leaves = 0;
};

TEST_F(GraphicsPresenterChanges, PictureIsTakenAwayWhenTheTextScreenOrTheNoticeReplacesIt) {
  renderer.Resize({30, 80});
  Frame();
  EXPECT_EQ(leaves, 0);  // redrawn in place
  renderer.Resize({20, 60});
  Frame();
  EXPECT_EQ(leaves, 1);  // the too-small notice
  // The picture has to be drawn again first, or the switch to text would have nothing to take away
  // and the count would stay at 1.
  renderer.Resize({30, 80});
  Frame();
  screen.SwitchMode(ScreenMode::kText);
  Frame();
  EXPECT_EQ(leaves, 2);
}

}  // namespace
}  // namespace kelvoran::platform::terminal

namespace kelvoran::platform::terminal {
namespace {

TEST(BasicColours, BrightBackgroundsOfFallbackCellsUseTheBrightRange) {
  for (const ColourMode mode : {ColourMode::kBasic16, ColourMode::kLinuxConsole}) {
    std::string out;
    // With no earlier pen the whole pen is written. Pen takes the foreground first, so background
    // 15 must give 107, and in the swapped pen background 1 must give 44, in both modes.
    AppendPenChange(out, std::nullopt, Pen{1, 15, false}, mode);
    EXPECT_NE(out.find(";107m"), std::string::npos) << out;
    out.clear();
    AppendPenChange(out, std::nullopt, Pen{15, 1, false}, mode);
    EXPECT_NE(out.find(";44m"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace kelvoran::platform::terminal
