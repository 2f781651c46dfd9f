#include "platform/terminal/graphics_choice.h"

#include <array>

namespace kelvoran::platform::terminal {

namespace {

struct NamedChoice {
  std::string_view name;
  GraphicsChoice choice;
};

constexpr std::array<NamedChoice, 6> kNamedChoices{{
    {"", GraphicsChoice::automatic},
    {"auto", GraphicsChoice::automatic},
    {"kitty", GraphicsChoice::kitty},
    {"sixel", GraphicsChoice::sixel},
    {"blocks", GraphicsChoice::blocks},
    {"braille", GraphicsChoice::braille},
}};

}  // namespace

std::optional<GraphicsChoice> ParseGraphicsChoice(std::string_view value) {
  for (const NamedChoice& named : kNamedChoices) {
    if (named.name == value) return named.choice;
  }
  return std::nullopt;
}

}  // namespace kelvoran::platform::terminal
