/*
 * Checks the byte streams that show, transmit, place and delete a picture in the kitty graphics
 * protocol. Streams are split into commands, each with its keys and a payload; the payloads are
 * then joined and decoded back to pixels, or the keys are compared directly. Tests of chunking use
 * random noise, since a regular pattern could compress into a single chunk. For tmux the plain
 * stream serves as the reference for what the passthrough strings must contain.
 */
#include "platform/terminal_graphics/kitty_image.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/palette.h"
#include "platform/terminal/tmux_passthrough.h"
#include "platform/terminal_graphics/finished_design_screen.h"
#include "platform/terminal_graphics/scale_to_cells.h"
#include "support/kitty_stream.h"

namespace kelvoran::testing {
namespace {

using platform::IndexedImage;
using platform::terminal::WrapForTmux;
using platform::terminal_graphics::KittyDeleteImage;
using platform::terminal_graphics::KittyPlaceImage;
using platform::terminal_graphics::KittyShowImage;
using platform::terminal_graphics::KittyTransmitImage;
using platform::terminal_graphics::kKittyChunkBytes;
using platform::terminal_graphics::Passthrough;
using platform::terminal_graphics::ScaleToCells;

using Command = KittyCommand;

std::vector<Command> ParseCommands(std::string_view stream) {
  return KittyCommands(stream);
}

// Runs of seven equal pixels compress well, so a small picture of them fits in one chunk.
IndexedImage Stripes(int width, int height) {
  IndexedImage image{width, height, {}};
  for (int i = 0; i < width * height; ++i)
    image.pixels.push_back(static_cast<std::uint8_t>((i / 7) % 16));
  return image;
}

// Every colour at random: a PNG too large for one chunk.
IndexedImage Noise(int width, int height) {
  // The fixed seed gives the same picture on every run, so the number of chunks does not vary
  // between runs.
  std::mt19937 random(25);
  IndexedImage image{width, height, {}};
  for (int i = 0; i < width * height; ++i)
    image.pixels.push_back(static_cast<std::uint8_t>(random() % 16));
  return image;
}

TEST(KittyImage, ChunkedPngDecodesBackToThePicture) {
  const IndexedImage image = Noise(640, 480);
  const std::vector<Command> commands = ParseCommands(KittyShowImage(image, 7));
  // With a single chunk, the checks below on continuation keys and padding would have nothing to
  // examine.
  ASSERT_GT(commands.size(), 1u);

  const Command& first = commands.front();
  // The first command describes the whole picture: 640 x 480 pixels over 80 columns and 30 rows,
  // with m=1 announcing more chunks. C=1 leaves the cursor where it is, and q=2 suppresses the
  // terminal's replies, which would otherwise arrive as keyboard input.
  EXPECT_EQ(first.keys, (std::map<std::string, std::string>{{"a", "T"},
                                                            {"f", "100"},
                                                            {"i", "7"},
                                                            {"p", "1"},
                                                            {"c", "80"},
                                                            {"r", "30"},
                                                            {"C", "1"},
                                                            {"q", "2"},
                                                            {"m", "1"}}));
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const bool last = i + 1 == commands.size();
    // Later chunks repeat neither the image number nor the placement; the terminal adds them to
    // the picture in progress until m=0 ends it.
    if (i > 0) {
      EXPECT_EQ(commands[i].keys,
                (std::map<std::string, std::string>{{"q", "2"}, {"m", last ? "0" : "1"}}))
          << "chunk " << i;
    }
    EXPECT_LE(commands[i].payload.size(), kKittyChunkBytes);
    // Base64 writes three bytes as four characters, so chunks are cut at multiples of four and
    // padding can stand only at the very end of the data.
    EXPECT_EQ(commands[i].payload.size() % 4, 0u) << "chunk " << i;
    if (!last) {
      EXPECT_EQ(commands[i].payload.find('='), std::string::npos) << "chunk " << i;
    }
  }

  const auto picture = DecodeKittyPicture(commands, 0);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width, 640);
  ASSERT_EQ(picture->height, 480);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    // The decoded picture holds three bytes per pixel: pixel 10 is bytes 30 to 32.
    const platform::Rgb expected = platform::PaletteRgb(image.pixels[i]);
    const auto& rgb = picture->rgb;
    ASSERT_EQ((platform::Rgb{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}), expected)
        << "pixel " << i;
  }
}

TEST(KittyImage, DesignScreensOfBothFormsArriveExactly) {
  for (const std::string_view keys : {kWorkedNpnKeys, kWorkedPnpKeys, kFullCheckKeys}) {
    const IndexedImage image = ScaleToCells(FinishedDesignScreen(keys), {8, 16});
    const auto picture = DecodeKittyPicture(ParseCommands(KittyShowImage(image, 7)), 0);
    ASSERT_TRUE(picture);
    // Mismatches are counted instead of asserted one by one, so a bad screen gives one message
    // with its keys and the loop goes on to the next screen.
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
      const auto& rgb = picture->rgb;
      wrong += platform::Rgb{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]} !=
               platform::PaletteRgb(image.pixels[i]);
    }
    EXPECT_EQ(wrong, 0u) << "pixels differ for the keys " << keys;
  }
}

TEST(KittyImage, SmallPictureIsOneFinalChunk) {
  const std::vector<Command> commands = ParseCommands(KittyShowImage(Stripes(3, 2), 1));
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].keys.at("m"), "0");
  ASSERT_TRUE(DecodeKittyPicture(commands, 0));
}

// Inside tmux the data goes without a placement, and the placement after it.
TEST(KittyImage, DataSentAloneIsTheShownStreamWithoutItsPlacement) {
  const IndexedImage image = Noise(640, 480);
  std::vector<Command> shown = ParseCommands(KittyShowImage(image, 7));
  const std::vector<Command> sent = ParseCommands(KittyTransmitImage(image, 7));
  // The loop below indexes both streams by the size of this one, so unequal counts have to stop
  // the test here.
  ASSERT_EQ(sent.size(), shown.size());
  EXPECT_EQ(sent[0].keys.at("a"), "t");
  for (const char* key : {"p", "c", "r", "C"}) EXPECT_FALSE(sent[0].keys.contains(key)) << key;
  // What is left after removing the action and the placement keys is what the bare transmission
  // must equal. The action differs, T against t, so it is dropped from both sides.
  for (const char* key : {"a", "p", "c", "r", "C"}) shown[0].keys.erase(key);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    std::map<std::string, std::string> keys = sent[i].keys;
    keys.erase("a");
    EXPECT_EQ(keys, shown[i].keys) << "chunk " << i;
    EXPECT_EQ(sent[i].payload, shown[i].payload) << "chunk " << i;
  }
  // Offset 0 means that nothing precedes the passthrough opening; the command's own ESC follows it
  // doubled.
  EXPECT_EQ(KittyTransmitImage(image, 7, Passthrough::kTmux).find("\x1bPtmux;\x1b\x1b_Ga=t,"), 0u);
}

TEST(KittyImage, PlacingAgainSendsNoData) {
  EXPECT_EQ(KittyPlaceImage(7), "\x1b_Ga=p,i=7,p=1,c=80,r=30,C=1,q=2\x1b\\");
  EXPECT_EQ(KittyPlaceImage(7, Passthrough::kTmux), WrapForTmux(KittyPlaceImage(7)));
}

TEST(KittyImage, RedrawReplacesTheSameImageAndPlacement) {
  const std::vector<Command> before = ParseCommands(KittyShowImage(Stripes(8, 8), 42));
  const std::vector<Command> after = ParseCommands(KittyShowImage(Stripes(16, 4), 42));
  // With the same image and placement numbers the terminal replaces the old picture instead of
  // keeping two, even when the new one has another size.
  EXPECT_EQ(before[0].keys.at("i"), after[0].keys.at("i"));
  EXPECT_EQ(before[0].keys.at("p"), after[0].keys.at("p"));
  EXPECT_EQ(KittyDeleteImage(42), "\x1b_Ga=d,d=I,i=42,q=2\x1b\\");
}

TEST(KittyImage, TmuxPassthroughWrapsEachChunkOnItsOwn) {
  const IndexedImage image = Noise(200, 60);
  const std::string plain = KittyShowImage(image, 3);
  const std::string wrapped = KittyShowImage(image, 3, Passthrough::kTmux);
  // Unwrapping every passthrough string gives back the plain stream.
  std::string unwrapped;
  std::string_view rest = wrapped;
  int strings = 0;
  while (!rest.empty()) {
    ASSERT_TRUE(rest.starts_with("\x1bPtmux;"));
    // The opening is seven bytes: ESC, P, the four letters of tmux and the semicolon.
    rest.remove_prefix(7);
    for (;;) {
      ASSERT_FALSE(rest.empty());
      // The doubled ESC must be tried first. A command's own terminator arrives as ESC ESC \, of
      // which the first two bytes give back one ESC and the backslash is then copied as plain
      // text. Only a single ESC before a backslash ends the passthrough string.
      if (rest.starts_with("\x1b\x1b")) {
        unwrapped += '\x1b';
        rest.remove_prefix(2);
      } else if (rest.starts_with("\x1b\\")) {
        rest.remove_prefix(2);
        break;
      } else {
        ASSERT_NE(rest[0], '\x1b') << "a lone ESC inside the passthrough";
        unwrapped += rest[0];
        rest.remove_prefix(1);
      }
    }
    ++strings;
  }
  EXPECT_EQ(unwrapped, plain);
  // One passthrough string per command shows that the chunks were wrapped one at a time, not the
  // stream as a whole.
  EXPECT_EQ(static_cast<std::size_t>(strings), ParseCommands(plain).size());
  EXPECT_GT(strings, 1);
  EXPECT_EQ(KittyDeleteImage(3, Passthrough::kTmux), WrapForTmux(KittyDeleteImage(3)));
}

TEST(TmuxPassthrough, DoublesEveryEscape) {
  EXPECT_EQ(WrapForTmux("\x1bPq#1!4~\x1b\\"), "\x1bPtmux;\x1b\x1bPq#1!4~\x1b\x1b\\\x1b\\");
  EXPECT_EQ(WrapForTmux(""), "\x1bPtmux;\x1b\\");
}

}  // namespace
}  // namespace kelvoran::testing
