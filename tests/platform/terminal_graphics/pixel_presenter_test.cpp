/*
 * Checks what one presenter writes for a graphics screen in either pixel protocol, sixel or kitty,
 * over a series of draws. The presenter remembers what it has sent, so an unchanged screen yields
 * no bytes, and the tests depend on the order of Draw, Forget, SetCellSize and Leave. After
 * Forget, sixel has to send the picture again, while kitty outside tmux only places the image that
 * the terminal still holds. Inside tmux, kitty needs two draws for one picture.
 */
#include "platform/terminal_graphics/pixel_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/terminal_graphics/kitty_image.h"

namespace kelvoran::platform::terminal_graphics {
namespace {

using terminal::FrameWriter;
using terminal::TerminalCell;

class PixelPresenterTest : public ::testing::Test {
 protected:
  PixelPresenterTest() { screen.SwitchMode(ScreenMode::graphics); }

  // Begin is given an empty string each time, so the result holds this draw's bytes alone, while
  // the presenter's memory of earlier draws carries over.
  std::string Draw(PixelPresenter& presenter, TerminalCell origin) {
    std::string out;
    writer.Begin(out, {40, 100});
    presenter.Draw(screen, origin, writer);
    return out;
  }

  ScreenMemory screen;
  FrameWriter writer{terminal::ColourMode::trueColour};
};

TEST_F(PixelPresenterTest, SixelIsSentOnlyWhenAPixelChanged) {
  PixelPresenter presenter(PixelProtocol::sixel, {8, 16}, Passthrough::none);
  const std::string first = Draw(presenter, {5, 10});
  EXPECT_NE(first.find("\x1bP0;1;0q"), std::string::npos);
  EXPECT_EQ(first.find("\x1b[?80h"), std::string::npos);  // below the top row it may scroll
  EXPECT_EQ(Draw(presenter, {5, 10}), "");
  screen.SetPixel(3, 3, 15);
  EXPECT_NE(Draw(presenter, {5, 10}).find("\x1bP"), std::string::npos);
  // No pixel changes here: forgetting what is on the terminal is enough to make the picture go out
  // again.
  presenter.Forget();
  EXPECT_NE(Draw(presenter, {5, 10}).find("\x1bP"), std::string::npos);
}

TEST_F(PixelPresenterTest, OnTheTopRowSixelIsDrawnFromTheCornerWithoutScrolling) {
  PixelPresenter presenter(PixelProtocol::sixel, {8, 16}, Passthrough::none);
  const std::string out = Draw(presenter, {0, 2});
  // Mode 80 makes the terminal draw sixels from its upper left corner without scrolling. The
  // cursor position then no longer counts, which is why the column offset has to be part of the
  // picture, and the mode is switched off again right after it.
  ASSERT_NE(out.find("\x1b[?80h\x1bP"), std::string::npos);
  EXPECT_TRUE(out.ends_with("\x1b\\\x1b[?80l"));
  // Two cells of padding on the left: 656 pixels wide.
  EXPECT_NE(out.find("\"1;1;656;480"), std::string::npos);
}

TEST_F(PixelPresenterTest, KittyPictureIsPlacedAgainAfterAResizeWithoutItsData) {
  PixelPresenter presenter(PixelProtocol::kitty, {}, Passthrough::none);
  EXPECT_NE(Draw(presenter, {0, 0}).find("\x1b_Ga=T"), std::string::npos);
  EXPECT_EQ(Draw(presenter, {0, 0}), "");
  presenter.Forget();  // the terminal was resized and cleared
  // The placement names columns and rows, so the terminal fits the stored image to the new cells
  // and no pixel data is needed.
  presenter.SetCellSize({10, 20});
  const std::string again = Draw(presenter, {3, 4});
  EXPECT_NE(again.find("\x1b_Ga=p"), std::string::npos);
  EXPECT_EQ(again.find("\x1b_Ga=T"), std::string::npos);
  // A changed pixel is sent in full.
  screen.SetPixel(3, 3, 15);
  EXPECT_NE(Draw(presenter, {3, 4}).find("\x1b_Ga=T"), std::string::npos);
}

// Inside tmux each picture takes two rounds: its data, and the cursor to its
// corner; then, once tmux has moved the cursor outside there too, the
// placement.
TEST_F(PixelPresenterTest, InsideTmuxTheKittyPictureIsPlacedARoundLaterAndSentAgainAfterAResize) {
  PixelPresenter presenter(PixelProtocol::kitty, {}, Passthrough::tmux);
  EXPECT_TRUE(presenter.ClearsLineByLine());
  // Runs both rounds of one picture at a given origin. Origins count from zero and the cursor
  // sequence from one, so {2, 10} ends the first round with row 3, column 11.
  const auto rounds = [&](TerminalCell origin, std::string_view corner) {
    const std::string data = Draw(presenter, origin);
    EXPECT_TRUE(data.starts_with("\x1bPtmux;\x1b\x1b_Ga=t,")) << data.substr(0, 40);
    EXPECT_TRUE(data.ends_with(corner));
    EXPECT_TRUE(presenter.AwaitsCursor());
    const std::string placement = Draw(presenter, origin);
    EXPECT_TRUE(placement.ends_with(KittyPlaceImage(7, Passthrough::tmux))) << placement;
    EXPECT_EQ(placement.find("a=t"), std::string::npos);
    EXPECT_FALSE(presenter.AwaitsCursor());
  };
  rounds({2, 10}, "\x1b[3;11H");
  // Once the placement is out, the picture is complete and a further draw has nothing to add.
  EXPECT_EQ(Draw(presenter, {2, 10}), "");
  presenter.Forget();
  rounds({3, 4}, "\x1b[4;5H");
}

TEST_F(PixelPresenterTest, KittyPictureIsReplacedAndDeletedOnLeaving) {
  PixelPresenter presenter(PixelProtocol::kitty, {}, Passthrough::none);
  EXPECT_NE(Draw(presenter, {0, 0}).find("\x1b_Ga=T"), std::string::npos);
  std::string out;
  // Leave writes through the writer, so it needs a Begin first to direct its bytes to this string.
  writer.Begin(out, {40, 100});
  presenter.Leave(writer);
  EXPECT_NE(out.find("\x1b_Ga=d"), std::string::npos);
  // Its data is gone with it.
  EXPECT_NE(Draw(presenter, {0, 0}).find("\x1b_Ga=T"), std::string::npos);
}

}  // namespace
}  // namespace kelvoran::platform::terminal_graphics
