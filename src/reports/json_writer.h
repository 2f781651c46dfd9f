#pragma once

#include <string>
#include <string_view>

namespace kelvoran {

// Builds one JSON text: objects and arrays opened and closed in order,
// members and elements separated by the writer. Numbers are singles written
// in their shortest form that reads back as the same single.
class JsonWriter {
 public:
  void BeginObject(std::string_view key = {}) { Open(key, '{'); }
  void EndObject() { Close('}'); }
  void BeginArray(std::string_view key = {}) { Open(key, '['); }
  void EndArray() { Close(']'); }
  void String(std::string_view key, std::string_view utf8);
  void Number(std::string_view key, float value);
  void Integer(std::string_view key, long long value);
  void Boolean(std::string_view key, bool value);
  void Null(std::string_view key);

  // The text, ending with a line break.
  std::string Finish() { return std::move(text_) + "\n"; }

 private:
  // The separator and the key, if any, of the next member or element.
  void Next(std::string_view key);
  void Open(std::string_view key, char bracket);
  void Close(char bracket);

  std::string text_;
  bool first_ = true;
  int depth_ = 0;
};

}  // namespace kelvoran
