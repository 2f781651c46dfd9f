#include "platform/terminal_graphics/kitty_presenter.h"

#include "platform/screen_image.h"
#include "platform/terminal_graphics/picture_cells.h"

namespace kelvoran::platform::terminal_graphics {

namespace {

constexpr std::uint32_t kImageId = 7;

// The picture goes at its own pixels; the terminal scales it to the cells it
// is placed over by itself.
IndexedImage Picture(const ScreenMemory& screen) {
  return ScreenImage(screen, kStillPicture);
}

}  // namespace

std::optional<terminal::TerminalSize> KittyPresenter::PictureCells(
    terminal::TerminalSize terminal) const {
  return terminal_graphics::PictureCells(cell_, terminal);
}

void KittyPresenter::Draw(const ScreenMemory& screen, const terminal::ScreenLayout& layout,
                          terminal::FrameWriter& writer) {
  const bool same = shown_.Same(screen);
  if (known_ && same) return;
  // Over the screen's 80 x 30 cells the terminal scales the picture to the
  // cells it is given, which keep its shape to within a cell; they stand
  // centred in the 80 x 30.
  KittySize size = kKittyOwnPixels;
  terminal::TerminalCell origin = layout.origin;
  if (FillsScreenCells(layout.picture)) {
    const terminal::TerminalSize cells =
        cell_ ? ScaledPictureCells(*cell_) : terminal::TerminalSize{30, 80};
    size = {cells.columns, cells.rows};
    origin.row += (layout.picture.rows - cells.rows) / 2;
    origin.column += (layout.picture.columns - cells.columns) / 2;
  }
  if (passthrough_ == Passthrough::kTmux) {
    DrawThroughTmux(screen, origin, size, writer);
    return;
  }
  writer.MoveTo(origin);
  if (held_ && same) {
    writer.Append(KittyPlaceImage(kImageId, passthrough_, size));
  } else {
    writer.Append(KittyShowImage(Picture(screen), kImageId, passthrough_, size));
    held_ = true;
  }
  // Where a picture leaves the cursor differs from terminal to terminal.
  writer.ForgetPosition();
  shown_.Take(screen);
  known_ = true;
}

// tmux passes each string on at once and then sends the cursor outside home;
// it puts that cursor where the pane's is only between two reads of the
// program's output. A picture sent in chunks would be placed at the home
// position by its last chunk, so the data goes first, the cursor moves to
// the picture's corner, and the placement, one short string, follows once
// tmux has read that far (AwaitsCursor).
void KittyPresenter::DrawThroughTmux(const ScreenMemory& screen, terminal::TerminalCell origin,
                                     KittySize size, terminal::FrameWriter& writer) {
  if (!awaitingCursor_) {
    writer.Append(KittyTransmitImage(Picture(screen), kImageId, passthrough_));
    writer.MoveTo(origin);
    shown_.Take(screen);
    awaitingCursor_ = true;
    return;
  }
  writer.MoveTo(origin);
  writer.Append(KittyPlaceImage(kImageId, passthrough_, size));
  writer.ForgetPosition();
  awaitingCursor_ = false;
  known_ = true;
}

void KittyPresenter::Leave(terminal::FrameWriter& writer) {
  writer.Append(KittyDeleteImage(kImageId, passthrough_));
  known_ = held_ = awaitingCursor_ = false;
}

std::string KittyPresenter::Farewell() const {
  if (passthrough_ != Passthrough::kTmux) return {};
  return KittyDeleteImage(kImageId, passthrough_);
}

}  // namespace kelvoran::platform::terminal_graphics
