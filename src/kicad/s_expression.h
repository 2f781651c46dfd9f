#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvoran::kicad {

// A string of a KiCad file, written in double quotes: a name, a value, a text.
struct Quoted {
  std::string text;
};

// One S-expression of a KiCad file: a bare token ("yes", "passive", "hide"),
// a quoted string, a number, or a list "(head item ...)".
class SExpression {
 public:
  // A bare token.
  SExpression(std::string_view token);
  SExpression(const char* token) : SExpression(std::string_view(token)) {}
  SExpression(const Quoted& text);
  // A length in millimetres or a plain number, with at most four decimals.
  SExpression(double number);
  SExpression(int number) : SExpression(static_cast<double>(number)) {}

  // "(head)", to which items are added.
  static SExpression List(std::string_view head);

  // Appends an item to a list.
  SExpression& Add(SExpression item) &;
  SExpression&& Add(SExpression item) &&;
  template <typename... Items>
  SExpression& AddAll(Items&&... items) & {
    (Add(SExpression(std::forward<Items>(items))), ...);
    return *this;
  }

  bool IsList() const { return list_; }
  // The text of an atom, the head of a list.
  const std::string& atom() const { return atom_; }
  const std::vector<SExpression>& items() const { return items_; }

  // The expression as KiCad writes its files: a list that fits on its line
  // stands on one line; a longer one keeps its head and the short items
  // after it on its first line and puts each item from the first deeper
  // list on a line of its own, indented two spaces a level. The text ends
  // in a line break.
  std::string Print() const;
  // The expression on one line, without a line break.
  std::string PrintOnOneLine() const;

 private:
  SExpression() = default;
  void PrintTo(std::string& out, int depth) const;
  void PrintInline(std::string& out) const;
  std::size_t InlineWidth() const;
  bool Flat() const;

  bool list_ = false;
  std::string atom_;
  std::vector<SExpression> items_;
};

// "(head item ...)": items are SExpressions, tokens, Quoted strings or numbers.
template <typename... Items>
SExpression List(std::string_view head, Items&&... items) {
  SExpression list = SExpression::List(head);
  list.AddAll(std::forward<Items>(items)...);
  return list;
}

// A number as the file writes it: "50.8", "-1.27", "0".
std::string NumberText(double number);

}  // namespace kelvoran::kicad
