// The command line's documentation, the manual page and --help against the
// program itself: every option the command line knows is listed in each,
// nothing else is, and the limits they state are the entry dialog's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "entry/entry_limits.h"
#include "platform/exit_status.h"

namespace kelvoran::cli {
namespace {

std::string SourceFile(std::string_view name) {
  std::ifstream in(std::string(KELVORAN_SOURCE_DIR) + "/" + std::string(name));
  EXPECT_TRUE(in) << name << " is missing";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text from the line starting with `from` up to the next line starting
// with `to`.
std::string Section(const std::string& text, std::string_view from, std::string_view to) {
  const std::size_t start = text.find(std::string("\n").append(from));
  EXPECT_NE(start, std::string::npos) << from;
  if (start == std::string::npos) return {};
  const std::size_t end = text.find(std::string("\n").append(to), start + 1);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The text with every `from` replaced by `to`.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// docs/command-line.md from a line break, so its title starts a line too.
std::string CommandLineDocument() {
  std::string text(1, '\n');
  text += SourceFile("docs/command-line.md");
  return text;
}

// The manual page's text with its escapes for dashes taken off.
std::string ManualText() {
  return Replaced(SourceFile("docs/kelvoran.1.in"), "\\-", "-");
}

// The lines of the text that follow a line starting with `marker` (or, with
// `sameLine`, start with it themselves), each cut
// before `headingEnd`: the headings of a document's list of options.
std::vector<std::string> Headings(const std::string& text, std::string_view marker, bool sameLine,
                                  std::string_view headingEnd) {
  std::vector<std::string> headings;
  std::istringstream lines(text);
  bool next = false;
  for (std::string line; std::getline(lines, line);) {
    const bool marked = line.starts_with(marker);
    if (next || (sameLine && marked)) {
      headings.push_back(line.substr(0, line.find(headingEnd)));
    }
    next = !sameLine && marked;
  }
  return headings;
}

bool IsLower(char c) {
  return c >= 'a' && c <= 'z';
}
bool IsUpper(char c) {
  return c >= 'A' && c <= 'Z';
}

// Every option spelling in the headings, as "--name", "--name VALUE" (the
// value's name in capitals behind quotes, a backquote, blanks or "=") or
// "-x" (a letter alone behind a dash at the start or after a blank or a
// backquote).
std::set<std::string> Spellings(const std::vector<std::string>& headings) {
  std::set<std::string> spellings;
  for (const std::string& heading : headings) {
    const std::size_t size = heading.size();
    const auto at = [&](std::size_t i) { return i < size ? heading[i] : '\0'; };
    for (std::size_t i = 0; i < size; ++i) {
      if (at(i) == '-' && at(i + 1) == '-' && IsLower(at(i + 2))) {
        std::size_t end = i + 2;
        while (IsLower(at(end)) || at(end) == '-') ++end;
        std::string spelling = heading.substr(i, end - i);
        std::size_t value = end;
        while (value < size &&
               std::string_view("\"` =").find(heading[value]) != std::string_view::npos) {
          ++value;
        }
        std::size_t valueEnd = value;
        while (IsUpper(at(valueEnd))) ++valueEnd;
        if (value > end && valueEnd > value) {
          spelling.append(" ").append(heading.substr(value, valueEnd - value));
        }
        spellings.insert(spelling);
        i = end;
      } else if (at(i) == '-' && (i == 0 || at(i - 1) == ' ' || at(i - 1) == '`') &&
                 (IsLower(at(i + 1)) || IsUpper(at(i + 1))) && !IsLower(at(i + 2)) &&
                 !IsUpper(at(i + 2))) {
        spellings.insert(heading.substr(i, 2));
      }
    }
  }
  return spellings;
}

std::set<std::string> TableSpellings() {
  std::set<std::string> spellings;
  for (const OptionSpec& option : CommandLineOptions()) {
    std::string name = std::string("--").append(option.name);
    if (!option.valueName.empty()) name.append(" ").append(option.valueName);
    spellings.insert(name);
    if (option.shortName != 0) spellings.insert(std::string{'-', option.shortName});
  }
  return spellings;
}

TEST(OptionDocuments, ListEveryOptionOfTheProgramsTableAndNoOther) {
  const std::set<std::string> table = TableSpellings();
  // The manual page's OPTIONS: each option heads a tagged paragraph.
  const std::string manual = Section(ManualText(), ".SH OPTIONS", ".SH EXIT STATUS");
  EXPECT_EQ(Spellings(Headings(manual, ".TP", false, "\n")), table) << manual;
  // docs/command-line.md's list under "Options": "- `--png FILE`: what it does".
  const std::string document = CommandLineDocument();
  const std::string options = Section(document, "## Options", "## Exit status");
  EXPECT_EQ(Spellings(Headings(options, "- `-", true, ": ")), table) << options;
  // --help's lines, the spellings in their first 24 columns.
  const std::string help = Section(HelpText(), "Options:", "Exit status");
  std::vector<std::string> helpHeadings = Headings(help, " ", true, "\n");
  for (std::string& heading : helpHeadings) heading = heading.substr(0, 23);
  EXPECT_EQ(Spellings(helpHeadings), table) << help;

  // Each synopsis names every option.
  const std::string manualSynopsis = Section(ManualText(), ".SH SYNOPSIS", ".SH DESCRIPTION");
  const std::size_t synopsisStart = document.find("```sh");
  const std::string documentSynopsis =
      document.substr(synopsisStart, document.find("```\n", synopsisStart) - synopsisStart);
  for (const OptionSpec& option : CommandLineOptions()) {
    const std::string name = std::string("--").append(option.name);
    EXPECT_NE(manualSynopsis.find(name), std::string::npos) << name;
    EXPECT_NE(documentSynopsis.find(name), std::string::npos) << name;
  }
}

// The range the rules leave open: above the highest bound that is too low,
// below the lowest that is too high.
struct Range {
  float lowest;
  float highest;
};

Range RangeOf(std::span<const Rejection> rules) {
  Range range{-1e30f, 1e30f};
  for (const Rejection& rule : rules) {
    if (rule.comparison == Comparison::kBelow) range.lowest = std::max(range.lowest, rule.bound);
    if (rule.comparison == Comparison::kAbove) range.highest = std::min(range.highest, rule.bound);
  }
  return range;
}

// A bound as the documents write it: "3", "-80", "1e-9", "100000".
std::string Written(float bound) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(bound));
  return Replaced(Replaced(text, "e-0", "e-"), "e+0", "e+");
}

std::string Phrase(std::span<const Rejection> rules) {
  const Range range = RangeOf(rules);
  return Written(range.lowest) + " to " + Written(range.highest);
}

TEST(OptionDocuments, StateTheEntryDialogsLimits) {
  const std::string phrases[] = {
      Phrase(kNpnSupplyRejections) + " for NPN",
      Phrase(kPnpSupplyRejections) + " for PNP",
      Phrase(kPulseRejections),
      "(1 to " + std::to_string(kLargestPngScale) + ")",
  };
  // Words as they read, wherever the lines break.
  const auto words = [](const std::string& text) {
    std::string joined;
    for (const char c : text) {
      const bool blank = c == ' ' || c == '\n' || c == '\t';
      if (!blank) {
        joined += c;
      } else if (joined.empty() || joined.back() != ' ') {
        joined += ' ';
      }
    }
    return joined;
  };
  const std::string document =
      words(Section(CommandLineDocument(), "# The command line", "## Exit status"));
  const std::string manual =
      words(Section(ManualText(), ".SH THE COMMAND LINE", ".SH EXIT STATUS"));
  const std::string help = words(HelpText());
  for (const std::string& phrase : phrases) {
    EXPECT_NE(document.find(phrase), std::string::npos) << "docs/command-line.md: " << phrase;
    EXPECT_NE(manual.find(phrase), std::string::npos) << "manual page: " << phrase;
    EXPECT_NE(help.find(phrase), std::string::npos) << "--help: " << phrase;
  }
}

// The statuses the section's table of "| How it ends | Exit status |" rows
// gives: each row's last cell, a number or, for the signals, "128 + n". The
// table ends at its first line that is no row, as a Markdown renderer ends
// it: a row further down is text.
std::set<std::string> TableStatuses(const std::string& section) {
  std::set<std::string> statuses;
  std::istringstream lines(section);
  bool inTable = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("|")) {
      if (inTable) break;
      continue;
    }
    inTable = true;
    if (!line.starts_with("| ") || line.starts_with("| How ")) continue;
    const std::size_t end = line.rfind(" |");
    const std::size_t start = line.rfind("| ", end - 1) + 2;
    const std::string cell = line.substr(start, end - start);
    if (cell.find("128 +") != std::string::npos) {
      statuses.insert("128 + n");
    } else if (cell.find_first_not_of("0123456789") == std::string::npos) {
      statuses.insert(cell);
    }
  }
  return statuses;
}

TEST(ExitStatusDocuments, ListTheProgramsStatusesAndNoOther) {
  std::set<std::string> statuses{"128 + n"};
  for (const platform::ExitStatusMeaning& meaning : platform::kExitStatusMeanings) {
    statuses.insert(std::to_string(ExitCode(meaning.status)));
  }
  // The manual page's EXIT STATUS: each status heads a tagged paragraph.
  std::set<std::string> manual;
  for (const std::string& heading :
       Headings(Section(ManualText(), ".SH EXIT STATUS", ".SH ENVIRONMENT"), ".TP", false, "\n")) {
    manual.insert(heading.substr(heading.find(' ') + 1));
  }
  EXPECT_EQ(manual, statuses);
  EXPECT_EQ(TableStatuses(Section(CommandLineDocument(), "## Exit status", "## ")), statuses);
  // The full-screen program ends with some of them only.
  std::string fullScreen(1, '\n');
  fullScreen += SourceFile("docs/full-screen.md");
  const std::set<std::string> fullScreenStatuses =
      TableStatuses(Section(fullScreen, "## Exit status", "## "));
  EXPECT_TRUE(std::includes(statuses.begin(), statuses.end(), fullScreenStatuses.begin(),
                            fullScreenStatuses.end()));
  EXPECT_GE(fullScreenStatuses.size(), 4U);
  // --help's lines under "Exit status:", "  0    the design is done".
  std::set<std::string> help{"128 + n"};
  std::istringstream helpLines(Section(HelpText(), "Exit status:", "A signal"));
  for (std::string line; std::getline(helpLines, line);) {
    if (line.size() > 2 && line.starts_with("  ") && line[2] != ' ') {
      help.insert(line.substr(2, line.find(' ', 2) - 2));
    }
  }
  EXPECT_EQ(help, statuses);
}

}  // namespace
}  // namespace kelvoran::cli
