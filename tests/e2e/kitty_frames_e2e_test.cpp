// What a kitty terminal is sent for the design screen: one compressed frame of
// the finished screen, and no second one for a resize.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_fixture.h"
#include "platform/palette.h"
#include "platform/terminal_graphics/finished_design_screen.h"
#include "platform/terminal_graphics/scale_to_cells.h"
#include "support/kitty_stream.h"

namespace kelvoran::testing {
namespace {

PtyTerminal::Options Kitty() {
  PtyTerminal::Options options;
  options.rows = kGraphicsRows;
  options.queryAnswer = "\x1b_Gi=31;OK\x1b\\\x1b[?62;c";
  return options;
}

std::vector<std::size_t> Transmissions(const std::vector<KittyCommand>& commands) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (commands[i].keys.contains("a") && commands[i].keys.at("a") == "T") found.push_back(i);
  }
  return found;
}

TEST(KittyFramesOnPty, OnePngFrameOfTheFinishedScreen) {
  PtyTerminal terminal(KELVORAN_BINARY, Kitty());
  ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));
  const std::size_t before = terminal.output().size();
  ASSERT_TRUE(terminal.WaitUntil([&] {
    return terminal.output().find("m=0;", before) != std::string::npos;
  })) << "no picture";
  // The program waits at the Y/N question and sends nothing more.
  terminal.WaitUntil([] { return false; }, std::chrono::milliseconds(100));

  const std::string session = terminal.output().substr(before);
  const std::vector<KittyCommand> commands = KittyCommands(session);
  const std::vector<std::size_t> frames = Transmissions(commands);
  ASSERT_EQ(frames.size(), 1u) << "one frame, not a black one first";
  EXPECT_EQ(commands[frames[0]].keys.at("f"), "100");
  // The palette PNG of the worked example with its four check notes.
  EXPECT_LT(session.size(), 13000u);

  const auto picture = DecodeKittyPicture(commands, frames[0]);
  ASSERT_TRUE(picture) << "the frame is no PNG libpng reads";
  const auto expected = platform::terminal_graphics::ScaleToCells(FinishedDesignScreen(), {8, 16});
  ASSERT_EQ(picture->width, expected.width);
  ASSERT_EQ(picture->height, expected.height);
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
    const platform::Rgb rgb = platform::PaletteRgb(expected.pixels[i]);
    wrong +=
        rgb != platform::Rgb{picture->rgb[3 * i], picture->rgb[3 * i + 1], picture->rgb[3 * i + 2]};
  }
  EXPECT_EQ(wrong, 0u) << "pixels differ from screen memory";
}

TEST(KittyFramesOnPty, AResizeOnlyPlacesThePictureAgain) {
  PtyTerminal terminal(KELVORAN_BINARY, Kitty());
  ASSERT_TRUE(DesignEntered(terminal, kWorkedExample));
  ASSERT_TRUE(terminal.WaitUntil([&] {
    return terminal.output().find("m=0;") != std::string::npos;
  })) << "no picture";
  const std::size_t before = terminal.output().size();
  terminal.Resize(40, 120);
  ASSERT_TRUE(terminal.WaitUntil([&] {
    return terminal.output().find("\x1b_Ga=p", before) != std::string::npos;
  })) << "the picture was not placed again";
  terminal.WaitUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(terminal.output().find("\x1b_Ga=T", before), std::string::npos) << "data sent again";
  // Erasing the whole display would free the picture's data in kitty.
  EXPECT_EQ(terminal.output().find("\x1b[2J", before), std::string::npos);
}

}  // namespace
}  // namespace kelvoran::testing
