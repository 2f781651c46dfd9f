// The README is the way into the documents: every link in the README and in
// docs/ leads to a file that is there (and to a heading that is there, where
// it names one), the README links every document of docs/, and every picture
// in docs/ is shown by one of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kelvoran::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = KELVORAN_SOURCE_DIR;

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The README and every Markdown file under docs/.
std::vector<fs::path> Documents() {
  std::vector<fs::path> documents{kSource / "README.md"};
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSource / "docs")) {
    if (entry.path().extension() == ".md") documents.push_back(entry.path());
  }
  return documents;
}

// The targets of the document's links, "[text](target)" and "![text](target)",
// outside code blocks.
std::vector<std::string> LinkTargets(const std::string& text) {
  std::vector<std::string> targets;
  std::istringstream lines(text);
  bool inCode = false;
  std::string prose;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("```")) inCode = !inCode;
    if (!inCode) prose.append(line).append("\n");
  }
  for (std::size_t at = prose.find("]("); at != std::string::npos; at = prose.find("](", at + 1)) {
    const std::size_t start = at + 2;
    const std::size_t end = prose.find(')', start);
    if (end == std::string::npos) break;
    targets.push_back(prose.substr(start, end - start));
  }
  return targets;
}

// The anchors of a document's headings as Markdown renderers make them: the
// heading's text in lower case, blanks as dashes, other punctuation dropped.
std::set<std::string> Anchors(const std::string& text) {
  std::set<std::string> anchors;
  std::istringstream lines(text);
  bool inCode = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("```")) inCode = !inCode;
    if (inCode || !line.starts_with("#")) continue;
    const std::size_t start = line.find_first_not_of('#');
    std::string anchor;
    for (const char c : line.substr(start)) {
      if (c >= 'A' && c <= 'Z') {
        anchor += static_cast<char>(c - 'A' + 'a');
      } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
        anchor += c;
      } else if (c == ' ') {
        anchor += '-';
      }
    }
    if (anchor.starts_with('-')) anchor.erase(0, 1);
    anchors.insert(anchor);
  }
  return anchors;
}

bool IsWebAddress(const std::string& target) {
  return target.starts_with("http://") || target.starts_with("https://") ||
         target.starts_with("mailto:");
}

TEST(DocLinks, LeadToFilesAndHeadingsThatAreThere) {
  for (const fs::path& document : Documents()) {
    SCOPED_TRACE(fs::relative(document, kSource).string());
    const std::string text = FileText(document);
    for (const std::string& target : LinkTargets(text)) {
      if (IsWebAddress(target)) continue;
      const std::size_t hash = target.find('#');
      const fs::path file = hash == 0 ? document : document.parent_path() / target.substr(0, hash);
      ASSERT_TRUE(fs::exists(file)) << "a link to " << target << ", which is missing";
      if (hash != std::string::npos) {
        EXPECT_TRUE(Anchors(FileText(file)).contains(target.substr(hash + 1)))
            << "a link to " << target << ", a heading its document lacks";
      }
    }
  }
}

TEST(DocLinks, TheReadmeLinksEveryDocumentAndEveryPictureIsShown) {
  std::set<fs::path> linked;
  for (const fs::path& document : Documents()) {
    for (const std::string& target : LinkTargets(FileText(document))) {
      if (IsWebAddress(target)) continue;
      const fs::path file = document.parent_path() / target.substr(0, target.find('#'));
      if (fs::exists(file)) linked.insert(fs::canonical(file));
    }
  }
  std::set<fs::path> fromReadme;
  for (const std::string& target : LinkTargets(FileText(kSource / "README.md"))) {
    const fs::path file = kSource / target.substr(0, target.find('#'));
    if (!IsWebAddress(target) && fs::exists(file)) fromReadme.insert(fs::canonical(file));
  }
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSource / "docs")) {
    const std::string extension = entry.path().extension().string();
    const std::string path = fs::relative(entry.path(), kSource).generic_string();
    if (extension == ".md") {
      EXPECT_TRUE(fromReadme.contains(fs::canonical(entry.path())))
          << path << " is in docs/ but the README links it nowhere";
    } else if (extension == ".png" || extension == ".svg") {
      EXPECT_TRUE(linked.contains(fs::canonical(entry.path())))
          << path << " is in docs/ but no document shows it";
    }
  }
}

}  // namespace
}  // namespace kelvoran::testing
