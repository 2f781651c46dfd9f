#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/frame_writer.h"
#include "platform/terminal/screen_presenter.h"

namespace kelvoran::platform::terminal_graphics {

// A graphics screen and the bytes a picture presenter writes for it over the
// screen's 80 x 30 cells, in a terminal of 40 x 100.
class PicturePresenterTest : public ::testing::Test {
 protected:
  PicturePresenterTest() { screen.SwitchMode(ScreenMode::kGraphics); }

  std::string Draw(terminal::ScreenPresenter& presenter, terminal::TerminalCell origin) {
    std::string out;
    writer.Begin(out, {40, 100});
    presenter.Draw(screen, {origin, {}, {30, 80}}, writer);
    return out;
  }

  ScreenMemory screen;
  terminal::FrameWriter writer{terminal::ColourMode::kTrueColour};
};

}  // namespace kelvoran::platform::terminal_graphics
