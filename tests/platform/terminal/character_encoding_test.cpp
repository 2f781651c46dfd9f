#include "platform/terminal/character_encoding.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <string>

#include "support/temporary_folder.h"

namespace kelvoran::platform::terminal {
namespace {

std::string Encoded(const CharacterEncoding& encoding, std::u32string_view text) {
  std::string out;
  for (char32_t character : text) encoding.Append(out, character);
  return out;
}

// "12 KΩ", a frame's corner and line, a full and a half block, an arrow, é.
constexpr std::u32string_view kShown = U"12 K\u03A9 \u2554\u2550\u2588\u2580\u2196\u00E9";

TEST(CharacterEncoding, WritesWhatTheLocalesSetHasAndAsciiForTheRest) {
  EXPECT_EQ(Encoded(CharacterEncoding(), kShown),
            "12 K\u03A9 \u2554\u2550\u2588\u2580\u2196\u00E9");
  const CharacterEncoding ascii = CharacterEncoding::OfLocale("C");
  EXPECT_FALSE(ascii.utf8());
  EXPECT_EQ(Encoded(ascii, kShown), "12 KR +-#\"\\e");
  EXPECT_FALSE(ascii.Has(U'\u00E9'));
  EXPECT_EQ(Encoded(ascii, U"\u2800\u2812\u28FF"), " :#");
  EXPECT_TRUE(CharacterEncoding::OfLocale("C.UTF-8").utf8());
}

// A locale of ISO-8859-1, made for the test where it may be made.
TEST(CharacterEncoding, AnEightBitLocaleKeepsTheLettersItHas) {
  testing::TemporaryFolder folder;
  const std::string made = (folder.path() / "en_US.ISO-8859-1").string();
  const std::string command = "localedef -i en_US -f ISO-8859-1 " + made + " 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "localedef could not make the locale (Debian's locales package)";
  ASSERT_EQ(setenv("LOCPATH", folder.path().c_str(), 1), 0);
#if defined(__SANITIZE_ADDRESS__)
  // The C library keeps the LOCPATH it reads for good.
  __lsan_disable();
#endif
  const CharacterEncoding latin1 = CharacterEncoding::OfLocale("en_US.ISO-8859-1");
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
  unsetenv("LOCPATH");
  EXPECT_FALSE(latin1.utf8());
  EXPECT_EQ(Encoded(latin1, kShown), "12 KR +-#\"\\\xE9");
  EXPECT_TRUE(latin1.Has(U'\u00B5'));
  EXPECT_FALSE(latin1.Has(U'\u2580'));
}

}  // namespace
}  // namespace kelvoran::platform::terminal
