#include "platform/terminal_graphics/graphics_presenter.h"

#include "platform/terminal_graphics/block_frame.h"
#include "platform/terminal_graphics/fallback_presenter.h"
#include "platform/terminal_graphics/pixel_presenter.h"

namespace kelvoran::platform::terminal_graphics {

std::unique_ptr<terminal::ScreenPresenter> MakeGraphicsPresenter(
    const terminal::GraphicsOutput& output) {
  using Kind = terminal::GraphicsOutput::Kind;
  std::unique_ptr<PixelPresenter> pixels;
  switch (output.kind) {
    case Kind::kitty:
      pixels = std::make_unique<PixelPresenter>(
          PixelProtocol::kitty, CellSize{},
          output.throughTmux ? Passthrough::tmux : Passthrough::none);
      break;
    case Kind::sixel:
      // A tmux that answers with sixel draws sixel itself: no passthrough.
      pixels =
          std::make_unique<PixelPresenter>(PixelProtocol::sixel, output.cell, Passthrough::none);
      break;
    case Kind::halfBlocks:
      return std::make_unique<FallbackPresenter>(HalfBlockFrame);
    case Kind::shades:
      return std::make_unique<FallbackPresenter>(ShadeFrame);
    case Kind::braille:
      return std::make_unique<FallbackPresenter>();
  }
  if (!pixels) return std::make_unique<FallbackPresenter>();
  if (output.background) pixels->SetBackground(*output.background);
  return pixels;
}

}  // namespace kelvoran::platform::terminal_graphics
