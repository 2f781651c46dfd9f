#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace kelvoran::platform::terminal {

// How characters are written to the terminal: as UTF-8, or in the character
// set of the user's locale (LC_ALL, LC_CTYPE, LANG) where that is another
// one, such as ISO-8859-1 or the C locale's ASCII. A character that set
// lacks is written as the ASCII character that looks most like it (a
// corner of a frame as +, the ohm sign as R, a full block as #).
class CharacterEncoding {
 public:
  CharacterEncoding() = default;  // UTF-8
  // The locale the environment names; UTF-8 where it names one that is not
  // installed but says it is UTF-8 (en_US.UTF-8 not generated, say), as the
  // terminal then surely is.
  static CharacterEncoding OfEnvironment();
  // The locale of that name; ASCII where it is not installed.
  static CharacterEncoding OfLocale(const std::string& name);

  bool utf8() const { return set_ == nullptr; }
  // Whether the character set holds the character.
  bool Has(char32_t character) const;
  void Append(std::string& out, char32_t character) const;

 private:
  struct CharacterSet;
  explicit CharacterEncoding(std::shared_ptr<CharacterSet> set) : set_(std::move(set)) {}
  std::shared_ptr<CharacterSet> set_;
};

// The ASCII character that stands for `character` where it cannot be shown.
char AsciiStandIn(char32_t character);

}  // namespace kelvoran::platform::terminal
