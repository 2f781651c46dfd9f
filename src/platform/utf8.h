#pragma once

#include <string>
#include <string_view>

namespace kelvoran::platform {

// Appends the UTF-8 bytes of one character.
void AppendUtf8(std::string& out, char32_t character);

// A code-page-437 text as the UTF-8 of the characters the PC shows for it.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace kelvoran::platform
