#include "platform/terminal_graphics/graphics_presenter.h"

#include "platform/terminal_graphics/block_frame.h"
#include "platform/terminal_graphics/fallback_presenter.h"
#include "platform/terminal_graphics/kitty_presenter.h"
#include "platform/terminal_graphics/sixel_presenter.h"

namespace kelvoran::platform::terminal_graphics {

terminal::GraphicsPresenters MakeGraphicsPresenters(const terminal::GraphicsOutput& output) {
  using Kind = terminal::GraphicsOutput::Kind;
  terminal::GraphicsPresenters presenters;
  const Arrowheads arrowheads =
      output.diagonalArrows ? Arrowheads::kAsArrows : Arrowheads::kAsLetters;
  switch (output.kind) {
    case Kind::kKitty:
      presenters.picture = std::make_unique<KittyPresenter>(
          output.throughTmux ? Passthrough::kTmux : Passthrough::kNone, output.cell);
      break;
    case Kind::kSixel:
      presenters.picture = std::make_unique<SixelPresenter>(output.cell, output.background);
      break;
    case Kind::kHalfBlocks:
      presenters.cells = std::make_unique<FallbackPresenter>(kHalfBlockForm, arrowheads);
      return presenters;
    case Kind::kShades:
      presenters.cells = std::make_unique<FallbackPresenter>(kShadeForm, arrowheads);
      return presenters;
    case Kind::kLines:
      presenters.cells = std::make_unique<FallbackPresenter>(kLineForm, arrowheads);
      return presenters;
    case Kind::kBraille:
      break;
  }
  presenters.cells = std::make_unique<FallbackPresenter>(kBrailleForm, arrowheads);
  return presenters;
}

}  // namespace kelvoran::platform::terminal_graphics
