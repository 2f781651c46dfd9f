#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/terminal/key_decoder.h"
#include "platform/utf8.h"

namespace kelvoran::platform::terminal {
namespace {

// What the screen shows for a code, typed back, is that code again.
TEST(Cp437RoundTrip, EveryCodeShownAndTypedBackIsTheSameCode) {
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE(code);
    std::string shown;
    AppendUtf8(shown, kCp437ToUnicode[static_cast<std::size_t>(code)]);
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(code))), shown);
    KeyDecoder decoder;
    const auto events = decoder.Feed(shown);
    ASSERT_EQ(events.size(), 1u);
    // The blank of code 0 is typed back as the blank, code 32.
    EXPECT_EQ(events[0], InputEvent{CharacterKey(static_cast<std::uint8_t>(code))});
  }
}

TEST(Cp437RoundTrip, TableIsAOneToOneMapApartFromTheBlankOfCodeZero) {
  for (int code = 1; code < 256; ++code) {
    const char32_t character = kCp437ToUnicode[static_cast<std::size_t>(code)];
    EXPECT_EQ(UnicodeToCp437(character), std::optional<std::uint8_t>(code)) << code;
  }
  EXPECT_EQ(kCp437ToUnicode[0], U' ');
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);
}

}  // namespace
}  // namespace kelvoran::platform::terminal
