#include "platform/terminal/character_encoding.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <unordered_map>
#include <utility>

#include "platform/ascii.h"
#include "platform/utf8.h"

namespace kelvoran::platform::terminal {

namespace {

// Both ends belong to the range; a single character has first equal to last.
struct StandIn {
  char32_t first;
  char32_t last;
  char ascii;
};

// What the program shows beyond ASCII: the PC's character set (frames,
// blocks, Greek letters, symbols), the arrows of the schematics, braille.
// Earlier rows win; every character of a range gets the same stand-in.
constexpr std::array kStandIns = {
    // Frames: horizontal lines, vertical lines, then corners and junctions.
    StandIn{U'\u2500', U'\u2501', '-'},
    StandIn{U'\u2502', U'\u2503', '|'},
    StandIn{U'\u2504', U'\u2505', '-'},
    StandIn{U'\u2506', U'\u2507', '|'},
    StandIn{U'\u2508', U'\u2509', '-'},
    StandIn{U'\u250A', U'\u250B', '|'},
    StandIn{U'\u2550', U'\u2550', '-'},
    StandIn{U'\u2551', U'\u2551', '|'},
    StandIn{U'\u2500', U'\u257F', '+'},
    // Blocks: full and dark shade, medium, light, the halves.
    StandIn{U'\u2588', U'\u2588', '#'},
    StandIn{U'\u2593', U'\u2593', '#'},
    StandIn{U'\u2592', U'\u2592', ':'},
    StandIn{U'\u2591', U'\u2591', '.'},
    StandIn{U'\u2580', U'\u2580', '"'},
    StandIn{U'\u2584', U'\u2584', '_'},
    StandIn{U'\u258C', U'\u258C', '['},
    StandIn{U'\u2590', U'\u2590', ']'},
    StandIn{U'\u2580', U'\u259F', '#'},
    StandIn{U'\u25A0', U'\u25A0', '#'},
    // Arrows and the PC's triangles.
    StandIn{U'\u2190', U'\u2190', '<'},
    StandIn{U'\u2191', U'\u2191', '^'},
    StandIn{U'\u2192', U'\u2192', '>'},
    StandIn{U'\u2193', U'\u2193', 'v'},
    StandIn{U'\u2194', U'\u2194', '-'},
    StandIn{U'\u2195', U'\u2195', '|'},
    StandIn{U'\u2196', U'\u2196', '\\'},
    StandIn{U'\u2197', U'\u2197', '/'},
    StandIn{U'\u2198', U'\u2198', '\\'},
    StandIn{U'\u2199', U'\u2199', '/'},
    StandIn{U'\u21A8', U'\u21A8', '|'},
    StandIn{U'\u25B2', U'\u25B2', '^'},
    StandIn{U'\u25BA', U'\u25BA', '>'},
    StandIn{U'\u25BC', U'\u25BC', 'v'},
    StandIn{U'\u25C4', U'\u25C4', '<'},
    // Greek letters and mathematics of the PC's set; the ohm sign as
    // resistor codes write it.
    StandIn{U'\u03A9', U'\u03A9', 'R'},
    StandIn{U'\u2126', U'\u2126', 'R'},
    StandIn{U'\u03B1', U'\u03B1', 'a'},
    StandIn{U'\u00DF', U'\u00DF', 'B'},
    StandIn{U'\u0393', U'\u0393', 'G'},
    StandIn{U'\u03C0', U'\u03C0', 'p'},
    StandIn{U'\u03A3', U'\u03A3', 'S'},
    StandIn{U'\u03C3', U'\u03C3', 's'},
    StandIn{U'\u00B5', U'\u00B5', 'u'},
    StandIn{U'\u03BC', U'\u03BC', 'u'},
    StandIn{U'\u03C4', U'\u03C4', 't'},
    StandIn{U'\u03A6', U'\u03A6', 'F'},
    StandIn{U'\u0398', U'\u0398', 'O'},
    StandIn{U'\u03B4', U'\u03B4', 'd'},
    StandIn{U'\u221E', U'\u221E', '8'},
    StandIn{U'\u03C6', U'\u03C6', 'f'},
    StandIn{U'\u03B5', U'\u03B5', 'e'},
    StandIn{U'\u2229', U'\u2229', 'n'},
    StandIn{U'\u2261', U'\u2261', '='},
    StandIn{U'\u00B1', U'\u00B1', '+'},
    StandIn{U'\u2265', U'\u2265', '>'},
    StandIn{U'\u2264', U'\u2264', '<'},
    StandIn{U'\u00F7', U'\u00F7', '/'},
    StandIn{U'\u2248', U'\u2248', '~'},
    StandIn{U'\u00B0', U'\u00B0', 'o'},
    StandIn{U'\u2219', U'\u2219', '.'},
    StandIn{U'\u00B7', U'\u00B7', '.'},
    StandIn{U'\u221A', U'\u221A', 'v'},
    StandIn{U'\u207F', U'\u207F', 'n'},
    StandIn{U'\u00B2', U'\u00B2', '2'},
    StandIn{U'\u00BD', U'\u00BD', '/'},
    StandIn{U'\u00BC', U'\u00BC', '/'},
    StandIn{U'\u00AB', U'\u00AB', '<'},
    StandIn{U'\u00BB', U'\u00BB', '>'},
    StandIn{U'\u00A1', U'\u00A1', '!'},
    StandIn{U'\u00BF', U'\u00BF', '?'},
    StandIn{U'\u00A2', U'\u00A2', 'c'},
    StandIn{U'\u00A3', U'\u00A3', 'L'},
    StandIn{U'\u00A5', U'\u00A5', 'Y'},
    StandIn{U'\u20A7', U'\u20A7', 'P'},
    StandIn{U'\u0192', U'\u0192', 'f'},
    StandIn{U'\u2310', U'\u2310', '-'},
    StandIn{U'\u00AC', U'\u00AC', '-'},
    StandIn{U'\u00AA', U'\u00AA', 'a'},
    StandIn{U'\u00BA', U'\u00BA', 'o'},
    StandIn{U'\u00A7', U'\u00A7', 'S'},
    StandIn{U'\u00B6', U'\u00B6', 'P'},
    StandIn{U'\u203C', U'\u203C', '!'},
    StandIn{U'\u25AC', U'\u25AC', '-'},
    StandIn{U'\u2302', U'\u2302', '^'},
    StandIn{U'\u2320', U'\u2321', '|'},
    StandIn{U'\u263A', U'\u263B', 'o'},
    StandIn{U'\u2660', U'\u266B', '*'},
    StandIn{U'\u2022', U'\u2022', 'o'},
    StandIn{U'\u25D8', U'\u25D9', 'o'},
    StandIn{U'\u25CB', U'\u25CB', 'o'},
    StandIn{U'\u263C', U'\u263C', '*'},
    StandIn{U'\u2640', U'\u2642', 'o'},
    // Braille: each cell as dense as its dots.
    StandIn{U'\u2800', U'\u2800', ' '},
    StandIn{U'\u2801', U'\u28FE', ':'},
    StandIn{U'\u28FF', U'\u28FF', '#'},
};

// The Latin letters of U+00C0 to U+00FF without their marks.
constexpr std::string_view kLatinLetters =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPsaaaaaaaceeeeiiiidnooooo/ouuuuyPy";

bool NamesUtf8(std::string_view name) {
  const std::string lower = ascii::ToLower(name);
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

// The locale name the environment gives the character type, as setlocale
// would read it.
std::string EnvironmentLocaleName() {
  // The first variable that is set and not empty wins: with LC_ALL empty and LC_CTYPE unset, LANG
  // decides.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

}  // namespace

// A character set other than UTF-8, with what each character becomes in it.
struct CharacterEncoding::CharacterSet {
  // Takes ownership of the locale, which the destructor frees; a copy would free it twice, hence
  // no copying.
  explicit CharacterSet(locale_t locale) : locale(locale) {}
  CharacterSet(const CharacterSet&) = delete;
  CharacterSet& operator=(const CharacterSet&) = delete;
  ~CharacterSet() { freelocale(locale); }

  // Empty where the set lacks the character.
  const std::string& Bytes(char32_t character) {
    const auto found = bytes.find(character);
    if (found != bytes.end()) return found->second;
    std::string encoded;
    // wcrtomb converts by the calling thread's current locale, so this one is put in place for the
    // single call and the former one restored right after, before any other code can depend on it.
    const locale_t before = uselocale(locale);
    // A fresh state for each character, so no conversion depends on the one before.
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    const std::size_t length = std::wcrtomb(buffer, static_cast<wchar_t>(character), &state);
    uselocale(before);
    // A character the set lacks makes wcrtomb return -1. Its empty string is cached as well, so
    // the failed conversion is not tried again.
    if (length != static_cast<std::size_t>(-1)) encoded.assign(buffer, length);
    return bytes.emplace(character, std::move(encoded)).first->second;
  }

  locale_t locale;
  std::unordered_map<char32_t, std::string> bytes;
};

CharacterEncoding CharacterEncoding::OfEnvironment() {
  const std::string name = EnvironmentLocaleName();
  // A name that says UTF-8 gives UTF-8 whether or not the locale is
  // installed, so the locale's files need not be read for it.
  if (NamesUtf8(name)) return {};
  const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return OfLocale("C");
  if (std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0) {
    freelocale(locale);
    return {};
  }
  return CharacterEncoding(std::make_shared<CharacterSet>(locale));
}

CharacterEncoding CharacterEncoding::OfLocale(const std::string& name) {
  locale_t locale = newlocale(LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) {
    locale = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
  }
  if (std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0) {
    freelocale(locale);
    return {};
  }
  return CharacterEncoding(std::make_shared<CharacterSet>(locale));
}

// Const although Bytes may add to the cache: the set is reached through a pointer, and what it
// answers for a character does not change.
bool CharacterEncoding::Has(char32_t character) const {
  return utf8() || !set_->Bytes(character).empty();
}

void CharacterEncoding::Append(std::string& out, char32_t character) const {
  // ASCII is written as its own single byte without asking the set.
  if (utf8() || character < 0x80) {
    AppendUtf8(out, character);
    return;
  }
  const std::string& bytes = set_->Bytes(character);
  if (bytes.empty()) {
    out.push_back(AsciiStandIn(character));
  } else {
    out.append(bytes);
  }
}

char AsciiStandIn(char32_t character) {
  if (character < 0x80) return static_cast<char>(character);
  // The order of the rows matters where ranges overlap: U+2502 matches the row for vertical lines
  // first and gives |, while U+250C is found only in the later row U+2500 to U+257F and gives +.
  for (const StandIn& standIn : kStandIns) {
    if (character >= standIn.first && character <= standIn.last) return standIn.ascii;
  }
  if (character >= U'\u00C0' && character <= U'\u00FF') {
    // U+00E9 is 41 places after U+00C0 and gives e. The string must keep one letter for each of
    // the 64 characters; those with a row in kStandIns, such as U+00DF, have returned before this.
    return kLatinLetters[character - U'\u00C0'];
  }
  return '?';
}

}  // namespace kelvoran::platform::terminal
