#include "platform/terminal_graphics/graphics_presenter.h"

#include "platform/terminal_graphics/block_frame.h"
#include "platform/terminal_graphics/fallback_presenter.h"
#include "platform/terminal_graphics/kitty_presenter.h"
#include "platform/terminal_graphics/sixel_presenter.h"

namespace kelvoran::platform::terminal_graphics {

std::unique_ptr<terminal::ScreenPresenter> MakeGraphicsPresenter(
    const terminal::GraphicsOutput& output) {
  using Kind = terminal::GraphicsOutput::Kind;
  switch (output.kind) {
    case Kind::kitty:
      return std::make_unique<KittyPresenter>(output.throughTmux ? Passthrough::tmux
                                                                 : Passthrough::none);
    case Kind::sixel:
      return std::make_unique<SixelPresenter>(output.cell, output.background);
    case Kind::halfBlocks:
      return std::make_unique<FallbackPresenter>(HalfBlockFrame);
    case Kind::shades:
      return std::make_unique<FallbackPresenter>(ShadeFrame);
    case Kind::braille:
      break;
  }
  return std::make_unique<FallbackPresenter>();
}

}  // namespace kelvoran::platform::terminal_graphics
