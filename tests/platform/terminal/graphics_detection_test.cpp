#include "platform/terminal/graphics_detection.h"

#include <gtest/gtest.h>

#include "platform/terminal/key_decoder.h"

namespace kelvoran::platform::terminal {
namespace {

// What the decoder makes of the terminal's answer bytes, read for graphics.
GraphicsSupport SupportFrom(std::string_view answer) {
  KeyDecoder decoder;
  GraphicsSupport support;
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
  const std::string plain = GraphicsQueries(false);
  EXPECT_TRUE(plain.starts_with("\x1b_Gi=31,"));
  EXPECT_TRUE(plain.ends_with("\x1b[16t\x1b[c"));
  const std::string tmux = GraphicsQueries(true);
  EXPECT_TRUE(tmux.starts_with("\x1bPtmux;\x1b\x1b_Gi=31,"));
  EXPECT_TRUE(tmux.ends_with("\x1b\x1b\\\x1b\\\x1b[16t\x1b[c"));
}

TEST(GraphicsDetection, CellSizeFromWindowPixelsWhenPlausible) {
  EXPECT_EQ(PlausibleCellSize(800, 480, 80, 24), (CellSize{10, 20}));
  EXPECT_EQ(PlausibleCellSize(0, 0, 80, 24), std::nullopt);
  EXPECT_EQ(PlausibleCellSize(80, 24, 80, 24), std::nullopt);
}

}  // namespace
}  // namespace kelvoran::platform::terminal
