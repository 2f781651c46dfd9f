#include "platform/terminal/graphics_detection.h"

#include <gtest/gtest.h>

#include "platform/terminal/key_decoder.h"

namespace kelvoran::platform::terminal {
namespace {

// What the decoder makes of the terminal's answer bytes, read for graphics.
GraphicsSupport SupportFrom(std::string_view answer) {
  KeyDecoder decoder;
  GraphicsSupport support;
  // One support value collects all the replies, as each carries just a part of the answer; events
  // that are keys are passed over.
  for (const InputEvent& event : decoder.Feed(answer)) {
    if (const auto* reply = std::get_if<TerminalReply>(&event)) TakeGraphicsReply(*reply, support);
  }
  return support;
}

TEST(GraphicsDetection, RepliesOfCommonTerminals) {
  struct Case {
    std::string_view name;
    std::string_view answer;
    bool sixel;
    bool kitty;
    std::optional<CellSize> cell;
  };
  // Each answer ends with the device attributes, which is what sets `answered`. A 4 among their
  // parameters means sixel, and kitty needs an OK. The cell report gives height before width, so
  // 6;20;10 becomes CellSize{10, 20}.
  const Case kCases[] = {
      {"xterm -ti vt340", "\x1b[6;20;10t\x1b[?63;1;2;4;6;9;15;16;22;28c", true, false,
       CellSize{10, 20}},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;36;18t\x1b[?62;c", false, true, CellSize{18, 36}},
      {"plain vt220", "\x1b[?62;1;6c", false, false, std::nullopt},
      {"kitty error for bad data", "\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62c", false, false,
       std::nullopt},
      {"nonsense cell size", "\x1b[6;2000;1t\x1b[?1;2c", false, false, std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const GraphicsSupport support = SupportFrom(c.answer);
    EXPECT_TRUE(support.answered);
    EXPECT_EQ(support.sixel, c.sixel);
    EXPECT_EQ(support.kitty, c.kitty);
    EXPECT_EQ(support.cellSize, c.cell);
  }
}

TEST(GraphicsDetection, UntilTheDeviceAttributesNothingIsAnswered) {
  EXPECT_FALSE(SupportFrom("\x1b[6;16;8t").answered);
}

TEST(GraphicsDetection, QueriesEndWithTheDeviceAttributes) {
  const std::string plain = GraphicsQueries(FrontTerminal::kPlain);
  EXPECT_TRUE(plain.starts_with("\x1b_Gi=31,"));
  EXPECT_NE(plain.find("\x1bP$q q\x1b\\"), plain.npos);
  EXPECT_NE(plain.find("\x1b]11;?\x1b\\"), plain.npos);
  EXPECT_TRUE(plain.ends_with("\x1b[16t\x1b[c"));
  const std::string tmux = GraphicsQueries(FrontTerminal::kTmux);
  // tmux hands on what stands inside its own DCS wrapper, where each ESC has to be doubled. The
  // device attributes at the end stay unwrapped, so tmux answers them itself.
  EXPECT_TRUE(tmux.starts_with("\x1bPtmux;\x1b\x1b_Gi=31,"));
  EXPECT_TRUE(tmux.ends_with("\x1b[16t\x1b[c"));
  // No string that GNU screen or the Linux console would show as text.
  EXPECT_EQ(GraphicsQueries(FrontTerminal::kGnuScreen).find("\x1b_"), std::string::npos);
  EXPECT_EQ(GraphicsQueries(FrontTerminal::kLinuxConsole), "\x1b[16t\x1b[c");
}

TEST(GraphicsDetection, FrontTerminalFromTheEnvironment) {
  struct Case {
    std::string_view term;
    bool tmux, sty;
    FrontTerminal front;
  };
  // STY outranks TMUX, and TMUX outranks the name in TERM.
  const Case kCases[] = {
      {"xterm-256color", false, false, FrontTerminal::kPlain},
      {"screen-256color", false, false, FrontTerminal::kGnuScreen},
      {"xterm", false, true, FrontTerminal::kGnuScreen},
      // tmux's own default TERM is screen: TMUX tells it apart.
      {"screen", true, false, FrontTerminal::kTmux},
      {"tmux-256color", true, true, FrontTerminal::kGnuScreen},
      {"linux", false, false, FrontTerminal::kLinuxConsole},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.term);
    EXPECT_EQ(ChooseFrontTerminal(c.term, c.tmux, c.sty), c.front);
  }
}

TEST(GraphicsDetection, CursorStyleAndBackgroundReplies) {
  const GraphicsSupport xterm =
      SupportFrom("\x1bP1$r2 q\x1b\\\x1b]11;rgb:ffff/8000/0000\x1b\\\x1b[?62c");
  EXPECT_EQ(xterm.cursorStyle, "\x1b[2 q");
  EXPECT_EQ(xterm.background, (Rgb{255, 128, 0}));
  // Short components, BEL as terminator; an invalid request; a style that is no number.
  EXPECT_EQ(SupportFrom("\x1b]11;rgb:f/0/8\a").background, (Rgb{255, 0, 136}));
  EXPECT_EQ(SupportFrom("\x1bP0$r\x1b\\").cursorStyle, std::nullopt);
  EXPECT_EQ(SupportFrom("\x1bP1$r2;\x1b[ q\x1b\\").cursorStyle, std::nullopt);
  EXPECT_EQ(SupportFrom("\x1b]11;rgb:ff/ff\a").background, std::nullopt);
  // The cursor's colour is told apart from the background.
  const GraphicsSupport colours =
      SupportFrom("\x1b]12;rgb:0000/0000/0000\x1b\\\x1b]11;rgb:ffff/ffff/ffff\x1b\\");
  EXPECT_EQ(colours.cursorColour, (Rgb{0, 0, 0}));
  EXPECT_EQ(colours.background, (Rgb{255, 255, 255}));
  EXPECT_EQ(xterm.cursorColour, std::nullopt);
}

TEST(GraphicsDetection, InsideTmuxTheWaitGoesOnForKitty) {
  GraphicsSupport support = SupportFrom("\x1b[?1;2c");
  // tmux answers the device attributes itself, so the outer terminal's kitty reply can still
  // arrive after them. Once kitty is known there is nothing left to wait for.
  EXPECT_TRUE(AwaitsPassedThroughReply(FrontTerminal::kTmux, support));
  EXPECT_FALSE(AwaitsPassedThroughReply(FrontTerminal::kPlain, support));
  support.kitty = true;
  EXPECT_FALSE(AwaitsPassedThroughReply(FrontTerminal::kTmux, support));
}

TEST(GraphicsDetection, CellSizeFromWindowPixelsWhenPlausible) {
  // 800 / 80 = 10 and 480 / 24 = 20. Zero pixels give no size, and 80 by 24 pixels would make
  // cells of one pixel, which is refused.
  EXPECT_EQ(PlausibleCellSize(800, 480, 80, 24), (CellSize{10, 20}));
  EXPECT_EQ(PlausibleCellSize(0, 0, 80, 24), std::nullopt);
  EXPECT_EQ(PlausibleCellSize(80, 24, 80, 24), std::nullopt);
}

}  // namespace
}  // namespace kelvoran::platform::terminal
