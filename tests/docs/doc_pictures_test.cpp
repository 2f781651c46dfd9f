// The pictures of the program's screens in docs/ are what the program shows
// now, pixel for pixel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/png_decode.h"
#include "support/process_run.h"
#include "support/temporary_folder.h"

namespace kelvoran::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = KELVORAN_SOURCE_DIR;

// Both pictures must have the same size: the loop runs over a's pixels and indexes b with them.
// The caller asserts width and height first.
int PixelsApart(const DecodedPicture& a, const DecodedPicture& b) {
  int apart = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) apart += a.pixels[i] != b.pixels[i];
  return apart;
}

TEST(DocPictures, ShowTheProgramsScreensAsTheyAreNow) {
  TemporaryFolder made;
  const ProcessOutput run = RunWithoutTerminal({KELVORAN_SCREEN_TO_PNG, "docs", made.path()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  int pictures = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(made.path())) {
    const fs::path shown = kSource / "docs" / entry.path().filename();
    SCOPED_TRACE(shown.string());
    ++pictures;
    ASSERT_TRUE(fs::exists(shown)) << "screen_to_png docs makes a picture docs/ lacks";
    const DecodedPicture now = DecodePngFile(entry.path());
    const DecodedPicture documented = DecodePngFile(shown);
    ASSERT_EQ(documented.width, now.width);
    ASSERT_EQ(documented.height, now.height);
    EXPECT_EQ(PixelsApart(documented, now), 0)
        << "pixels differ from the screen the program shows now; "
           "build/bin/screen_to_png docs docs makes the pictures anew";
  }
  EXPECT_GE(pictures, 5);
}

}  // namespace
}  // namespace kelvoran::testing
