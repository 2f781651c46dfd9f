#include "platform/terminal_graphics/sixel_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/terminal_graphics/picture_presenter_fixture.h"

namespace kelvoran::platform::terminal_graphics {
namespace {

using terminal::CellSize;
using terminal::TerminalCell;

using SixelPresenterTest = PicturePresenterTest;

TEST_F(SixelPresenterTest, SixelIsSentOnlyWhenAPixelChanged) {
  SixelPresenter presenter(CellSize{8, 16}, std::nullopt);
  const std::string first = Draw(presenter, {5, 10});
  EXPECT_NE(first.find("\x1bP0;1q"), std::string::npos);
  EXPECT_EQ(first.find("\x1b[?80h"), std::string::npos);  // below the top row it may scroll
  EXPECT_EQ(Draw(presenter, {5, 10}), "");
  screen.SetPixel(3, 3, 15);
  EXPECT_NE(Draw(presenter, {5, 10}).find("\x1bP"), std::string::npos);
  presenter.Forget();
  EXPECT_NE(Draw(presenter, {5, 10}).find("\x1bP"), std::string::npos);
  // Cells of another size take the picture scaled anew.
  presenter.SetCellSize({8, 16});
  EXPECT_EQ(Draw(presenter, {5, 10}), "");
  presenter.SetCellSize({10, 20});
  EXPECT_NE(Draw(presenter, {5, 10}).find("\"1;1;800;600"), std::string::npos);
}

TEST_F(SixelPresenterTest, OnTheTopRowSixelIsDrawnFromTheCornerWithoutScrolling) {
  SixelPresenter presenter(CellSize{8, 16}, std::nullopt);
  const std::string out = Draw(presenter, {0, 2});
  // Mode 80 draws from the terminal's corner whatever the cursor position, so the two-column
  // offset is built into the picture.
  ASSERT_NE(out.find("\x1b[?80h\x1bP"), std::string::npos);
  EXPECT_TRUE(out.ends_with("\x1b\\\x1b[?80l"));
  // Two cells of padding on the left: 656 pixels wide.
  EXPECT_NE(out.find("\"1;1;656;480"), std::string::npos);
}

}  // namespace
}  // namespace kelvoran::platform::terminal_graphics
