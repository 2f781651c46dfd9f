#include "kicad/s_expression.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace kelvoran::kicad {

namespace {

// What fits on one line of the file, indentation included.
constexpr std::size_t kLineWidth = 100;

std::string QuotedText(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\n':
        quoted += "\\n";
        break;
      default:
        quoted += c;
    }
  }
  return quoted + "\"";
}

}  // namespace

std::string NumberText(double number) {
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), "%.4f", number);
  std::string written(text.data());
  while (written.back() == '0') written.pop_back();
  if (written.back() == '.') written.pop_back();
  return written == "-0" ? "0" : written;
}

SExpression::SExpression(std::string_view token) : atom_(token) {}

SExpression::SExpression(const Quoted& text) : atom_(QuotedText(text.text)) {}

SExpression::SExpression(double number) : atom_(NumberText(number)) {}

SExpression SExpression::List(std::string_view head) {
  SExpression list;
  list.list_ = true;
  list.atom_ = head;
  return list;
}

SExpression& SExpression::Add(SExpression item) & {
  items_.push_back(std::move(item));
  return *this;
}

SExpression&& SExpression::Add(SExpression item) && {
  items_.push_back(std::move(item));
  return std::move(*this);
}

std::size_t SExpression::InlineWidth() const {
  if (!list_) return atom_.size();
  std::size_t width = atom_.size() + 2;
  for (const SExpression& item : items_) width += 1 + item.InlineWidth();
  return width;
}

void SExpression::PrintInline(std::string& out) const {
  if (!list_) {
    out += atom_;
    return;
  }
  out += '(';
  out += atom_;
  for (const SExpression& item : items_) {
    out += ' ';
    item.PrintInline(out);
  }
  out += ')';
}

void SExpression::PrintTo(std::string& out, int depth) const {
  const std::size_t indent = 2 * static_cast<std::size_t>(depth);
  if (!list_ || indent + InlineWidth() <= kLineWidth) {
    PrintInline(out);
    return;
  }
  out += '(';
  out += atom_;
  std::size_t width = indent + 1 + atom_.size();
  bool broken = false;
  for (const SExpression& item : items_) {
    width += 1 + item.InlineWidth();
    if (broken || !item.Flat() || width > kLineWidth) {
      out += '\n';
      out.append(indent + 2, ' ');
      broken = true;
    } else {
      out += ' ';
    }
    item.PrintTo(out, depth + 1);
  }
  if (broken) {
    out += '\n';
    out.append(indent, ' ');
  }
  out += ')';
}

bool SExpression::Flat() const {
  return std::ranges::none_of(items_, &SExpression::IsList);
}

std::string SExpression::PrintOnOneLine() const {
  std::string out;
  PrintInline(out);
  return out;
}

std::string SExpression::Print() const {
  std::string out;
  PrintTo(out, 0);
  out += '\n';
  return out;
}

}  // namespace kelvoran::kicad
