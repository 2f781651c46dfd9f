// The pictures the README shows: those of the program's screens are what the
// program shows now, pixel for pixel, and every picture in docs/ is shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/png_decode.h"
#include "support/process_run.h"
#include "support/temporary_folder.h"

namespace kelvoran::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = KELVORAN_SOURCE_DIR;

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened fails the test but does not stop it; the caller then gets an
  // empty string.
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Both pictures must have the same size: the loop runs over a's pixels and indexes b with them.
// The caller asserts width and height first.
int PixelsApart(const DecodedPicture& a, const DecodedPicture& b) {
  int apart = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) apart += a.pixels[i] != b.pixels[i];
  return apart;
}

TEST(DocPictures, ShowTheProgramsScreensAsTheyAreNow) {
  TemporaryFolder made;
  // The tool draws its pictures anew into a temporary folder. Comparing decoded pixels, not file
  // bytes, lets the copies in docs/ be compressed differently.
  const ProcessOutput run = RunWithoutTerminal({KELVORAN_SCREEN_TO_PNG, "docs", made.path()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  int pictures = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(made.path())) {
    const fs::path shown = kSource / "docs" / entry.path().filename();
    SCOPED_TRACE(shown.string());
    ++pictures;
    ASSERT_TRUE(fs::exists(shown)) << "screen_to_png docs makes a picture the README lacks";
    const DecodedPicture now = DecodePngFile(entry.path());
    const DecodedPicture documented = DecodePngFile(shown);
    ASSERT_EQ(documented.width, now.width);
    ASSERT_EQ(documented.height, now.height);
    EXPECT_EQ(PixelsApart(documented, now), 0)
        << "pixels differ from the screen the program shows now; "
           "build/bin/screen_to_png docs docs makes the pictures anew";
  }
  // With an empty folder the loop would check nothing and pass.
  EXPECT_GE(pictures, 5);
}

TEST(DocPictures, EveryPictureInDocsIsShownAndEveryOneShownIsThere) {
  const std::string readme = FileBytes(kSource / "README.md");
  // Every link into docs/, "](docs/...)".
  std::set<std::string> shown;
  constexpr std::string_view kLink = "](docs/";
  for (std::size_t at = readme.find(kLink); at != std::string::npos;
       at = readme.find(kLink, at + 1)) {
    // Steps over the closing bracket and the opening parenthesis, which leaves
    // docs/design-npn.png, for example. The set holds a link shown twice only once.
    const std::size_t start = at + 2;
    shown.insert(readme.substr(start, readme.find(')', start) - start));
  }
  for (const std::string& path : shown) {
    EXPECT_TRUE(fs::exists(kSource / path)) << "the README shows " << path << ", which is missing";
  }
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSource / "docs")) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".png" && extension != ".svg") continue;
    // Made relative to the source folder and with forward slashes, to match the paths as the
    // README writes them; files that are neither .png nor .svg were passed over.
    const std::string path = fs::relative(entry.path(), kSource).generic_string();
    EXPECT_TRUE(shown.contains(path)) << path << " is in docs/ but the README shows it nowhere";
  }
}

}  // namespace
}  // namespace kelvoran::testing
