// The README's lists of what ./start.sh and ./check.sh install are the install
// script's own: every package it installs is named, and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/process_run.h"

namespace kelvoran::testing {
namespace {

const std::filesystem::path kSource = KELVORAN_SOURCE_DIR;

// The script's list as a fresh machine has it, where none of the packages
// is installed yet: its PATH holds only what the script itself runs.
std::set<std::string> ScriptPackages(const std::string& set) {
  const std::filesystem::path tools = std::filesystem::temp_directory_path() /
                                      ("kelvoran-package-lists-" + std::to_string(::getpid()));
  std::filesystem::create_directories(tools);
  std::filesystem::remove(tools / "dirname");
  std::filesystem::create_symlink("/usr/bin/dirname", tools / "dirname");
  std::vector<std::string> command{"/usr/bin/env", "PATH=" + tools.string(), "/bin/bash",
                                   (kSource / "scripts/install-dependencies.sh").string(),
                                   "--list"};
  if (!set.empty()) command.push_back(set);
  const ProcessOutput run = RunWithoutTerminal(command);
  std::filesystem::remove_all(tools);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::set<std::string> packages;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) packages.insert(line);
  return packages;
}

// The words in backquotes from `from` up to `to`, minus those of the scripts.
std::set<std::string> Quoted(const std::string& text, const std::string& from,
                             const std::string& to) {
  const std::size_t start = text.find(from);
  const std::size_t end = text.find(to, start);
  EXPECT_NE(start, std::string::npos) << from;
  EXPECT_NE(end, std::string::npos) << to;
  std::set<std::string> words;
  if (start == std::string::npos || end == std::string::npos) return words;
  const std::string part = text.substr(start + from.size(), end - start - from.size());
  for (std::size_t open = part.find('`'); open != std::string::npos;
       open = part.find('`', open + 1)) {
    const std::size_t close = part.find('`', open + 1);
    if (close == std::string::npos) break;
    words.insert(part.substr(open + 1, close - open - 1));
    open = close;
  }
  return words;
}

TEST(PackageLists, TheReadmeNamesWhatEachQuickStartScriptInstalls) {
  std::ifstream in(kSource / "README.md");
  const std::string readme{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::set<std::string> forStart = Quoted(readme, "`./start.sh` needs", "`./check.sh` adds");
  EXPECT_EQ(forStart, ScriptPackages(""));
  std::set<std::string> forCheck = Quoted(readme, "`./check.sh` adds", "It runs the");
  forCheck.insert(forStart.begin(), forStart.end());
  EXPECT_EQ(forCheck, ScriptPackages("--test"));
}

}  // namespace
}  // namespace kelvoran::testing
