#include "platform/terminal/graphics_choice.h"

#include <algorithm>
#include <array>

#include "platform/ascii.h"

namespace kelvoran::platform::terminal {

namespace {

struct NamedChoice {
  std::string_view name;
  GraphicsChoice choice;
};

constexpr std::array<NamedChoice, 6> kNamedChoices{{
    {"", GraphicsChoice::kAutomatic},
    {"auto", GraphicsChoice::kAutomatic},
    {"kitty", GraphicsChoice::kKitty},
    {"sixel", GraphicsChoice::kSixel},
    {"blocks", GraphicsChoice::kBlocks},
    {"braille", GraphicsChoice::kBraille},
}};

bool SameLetters(std::string_view a, std::string_view b) {
  return ascii::EqualIgnoringCase(a, b);
}

}  // namespace

std::optional<GraphicsChoice> ParseGraphicsChoice(std::string_view value) {
  for (const NamedChoice& named : kNamedChoices) {
    if (SameLetters(named.name, value)) return named.choice;
  }
  return std::nullopt;
}

}  // namespace kelvoran::platform::terminal
