#include "platform/terminal_graphics/kitty_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/terminal_graphics/kitty_image.h"
#include "platform/terminal_graphics/picture_presenter_fixture.h"

namespace kelvoran::platform::terminal_graphics {
namespace {

using terminal::TerminalCell;

using KittyPresenterTest = PicturePresenterTest;

TEST_F(KittyPresenterTest, KittyPictureIsPlacedAgainAfterAResizeWithoutItsData) {
  KittyPresenter presenter(Passthrough::kNone, std::nullopt);
  EXPECT_NE(Draw(presenter, {0, 0}).find("\x1b_Ga=T"), std::string::npos);
  EXPECT_EQ(Draw(presenter, {0, 0}), "");
  presenter.Forget();  // the terminal was resized and cleared
  presenter.SetCellSize({10, 20});
  const std::string again = Draw(presenter, {3, 4});
  EXPECT_NE(again.find("\x1b_Ga=p"), std::string::npos);
  EXPECT_EQ(again.find("\x1b_Ga=T"), std::string::npos);
  // A changed pixel is sent in full.
  screen.SetPixel(3, 3, 15);
  EXPECT_NE(Draw(presenter, {3, 4}).find("\x1b_Ga=T"), std::string::npos);
}

// The terminal scales the picture to the cells it is given: cells of one
// shape with it, centred in the screen's 80 x 30.
TEST_F(KittyPresenterTest, ThePictureKeepsItsShapeInTheCellsItIsGiven) {
  struct Case {
    terminal::CellSize cell;
    std::string_view placed;  // the cursor's move to its corner, and its cells
  };
  const Case kCases[] = {
      {{10, 20}, "\x1b[3;5H\x1b_Ga=T,f=100"},  // 800 x 600 fills 80 x 30
      {{10, 22}, "\x1b[4;5H\x1b_Ga=T,f=100"},  // 800 x 600 is 80 x 27 of 10 x 22
  };
  for (const Case& c : kCases) {
    KittyPresenter presenter(Passthrough::kNone, c.cell);
    const std::string out = Draw(presenter, {2, 4});
    EXPECT_TRUE(out.starts_with(c.placed)) << out.substr(0, 40);
    const std::string cells = c.cell.height == 20 ? "c=80,r=30," : "c=80,r=27,";
    EXPECT_NE(out.find(cells), std::string::npos) << out.substr(0, 80);
  }
}

// Inside tmux each picture takes two rounds: its data, and the cursor to its
// corner; then, once tmux has moved the cursor outside there too, the
// placement.
TEST_F(KittyPresenterTest, InsideTmuxTheKittyPictureIsPlacedARoundLaterAndSentAgainAfterAResize) {
  KittyPresenter presenter(Passthrough::kTmux, std::nullopt);
  EXPECT_TRUE(presenter.ClearsLineByLine());
  const auto rounds = [&](TerminalCell origin, std::string_view corner) {
    const std::string data = Draw(presenter, origin);
    EXPECT_TRUE(data.starts_with("\x1bPtmux;\x1b\x1b_Ga=t,")) << data.substr(0, 40);
    EXPECT_TRUE(data.ends_with(corner));
    EXPECT_TRUE(presenter.AwaitsCursor());
    const std::string placement = Draw(presenter, origin);
    EXPECT_TRUE(placement.ends_with(KittyPlaceImage(7, Passthrough::kTmux))) << placement;
    EXPECT_EQ(placement.find("a=t"), std::string::npos);
    EXPECT_FALSE(presenter.AwaitsCursor());
  };
  rounds({2, 10}, "\x1b[3;11H");
  EXPECT_EQ(Draw(presenter, {2, 10}), "");
  presenter.Forget();
  rounds({3, 4}, "\x1b[4;5H");
}

TEST_F(KittyPresenterTest, KittyPictureIsReplacedAndDeletedOnLeaving) {
  KittyPresenter presenter(Passthrough::kNone, std::nullopt);
  EXPECT_NE(Draw(presenter, {0, 0}).find("\x1b_Ga=T"), std::string::npos);
  std::string out;
  writer.Begin(out, {40, 100});
  presenter.Leave(writer);
  EXPECT_NE(out.find("\x1b_Ga=d"), std::string::npos);
  // Its data is gone with it.
  EXPECT_NE(Draw(presenter, {0, 0}).find("\x1b_Ga=T"), std::string::npos);
}

}  // namespace
}  // namespace kelvoran::platform::terminal_graphics
