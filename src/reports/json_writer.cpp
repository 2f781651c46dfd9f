#include "reports/json_writer.h"

#include <cmath>
#include <cstdio>

#include "quantity_text/shortest_text.h"

namespace kelvoran {

namespace {

void AppendQuoted(std::string& out, std::string_view utf8) {
  out += '"';
  for (char c : utf8) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (code < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", code);
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

void JsonWriter::Next(std::string_view key) {
  if (!first_) text_ += ',';
  first_ = false;
  if (depth_ > 0) {
    text_ += '\n';
    text_.append(static_cast<std::size_t>(depth_) * 2, ' ');
  }
  if (!key.empty()) {
    AppendQuoted(text_, key);
    text_ += ": ";
  }
}

void JsonWriter::Open(std::string_view key, char bracket) {
  Next(key);
  text_ += bracket;
  ++depth_;
  first_ = true;
}

void JsonWriter::Close(char bracket) {
  --depth_;
  if (!first_) {
    text_ += '\n';
    text_.append(static_cast<std::size_t>(depth_) * 2, ' ');
  }
  text_ += bracket;
  first_ = false;
}

void JsonWriter::String(std::string_view key, std::string_view utf8) {
  Next(key);
  AppendQuoted(text_, utf8);
}

void JsonWriter::Number(std::string_view key, float value) {
  Next(key);
  if (!std::isfinite(value)) {
    text_ += "null";  // JSON has no infinity
    return;
  }
  text_ += ShortestText(value);
}

void JsonWriter::Null(std::string_view key) {
  Next(key);
  text_ += "null";
}

void JsonWriter::Integer(std::string_view key, long long value) {
  Next(key);
  text_ += std::to_string(value);
}

void JsonWriter::Boolean(std::string_view key, bool value) {
  Next(key);
  text_ += value ? "true" : "false";
}

}  // namespace kelvoran
