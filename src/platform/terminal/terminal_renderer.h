#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/screen_memory.h"
#include "platform/terminal/cell_presenter.h"
#include "platform/terminal/colour_mode.h"
#include "platform/terminal/frame_writer.h"
#include "platform/terminal/screen_presenter.h"
#include "platform/terminal/terminal_size.h"

namespace kelvoran::platform::terminal {

// Turns screen memory into the bytes that make the terminal show it, against
// what the terminal shows already: only what changed, nothing when nothing
// did. The screen stands centred in the terminal; in a terminal of fewer rows
// it leaves out rows it does not use, then follows the cursor (see
// LayOutRows), and the graphics screen's picture stands there where its
// pixels fit. A terminal smaller than kSmallestTerminal shows a short notice
// instead until it is resized. Pure: it writes nothing itself.
class TerminalRenderer {
 public:
  TerminalRenderer(ColourMode mode, TerminalSize size);

  // The terminal has a new size (or was found changed): everything is drawn
  // again by the next Render.
  void Resize(TerminalSize size);
  // The terminal was given up and taken again: it shows nothing of ours and
  // holds nothing of ours, its cursor as taking it left it. Everything is
  // drawn again by the next Render.
  void Retaken(TerminalSize size);
  // Graphics mode shown by the picture where it fits, else by the cells;
  // without either it shows the text left in its cells.
  void SetGraphicsPresenters(GraphicsPresenters presenters);
  // The terminal's cells have a new size in pixels.
  void SetCellSize(CellSize cell);
  // Where the terminal does not say how it shows its cursor, its shape is
  // left alone: the cursor is drawn as a cell of its own, reversed in insert
  // mode, underlined in overwrite mode, the terminal's own one hidden.
  void DrawCursor(bool drawn) { cursorDrawn_ = drawn; }
  // Where the terminal tells its cursor's colour, the cursor takes the
  // colour the PC gives it (that of the text under it), which stands out on
  // the screen's dark fields where a terminal's own often does not.
  void ColourCursor(bool coloured) { cursorColoured_ = coloured; }

  // Writes `character` as `replacement` from now on (see FrameWriter).
  void Substitute(char32_t character, char32_t replacement) {
    writer_.Substitute(character, replacement);
  }

  // Writes characters in this encoding from now on (see FrameWriter).
  void SetEncoding(CharacterEncoding encoding) { writer_.SetEncoding(std::move(encoding)); }

  // Appends the bytes that bring the terminal up to the screen.
  void Render(const ScreenMemory& screen, std::string& out);

  TerminalSize size() const { return size_; }
  // Whether the last frame stopped short of a picture that is to follow once
  // the terminal has surely put its cursor where the frame left it; the next
  // Render sends it.
  bool awaitsCursor() const { return shown_ != nullptr && shown_->AwaitsCursor(); }
  // Whether any frame has set the cursor's shape, or its colour.
  bool cursorShapeChanged() const { return cursorShape_.has_value(); }
  bool cursorColourChanged() const { return cursorColour_.has_value(); }
  // Whether the terminal is too small to draw in: the screen waits.
  bool tooSmall() const { return !Fits(size_); }

 private:
  ScreenPresenter& PresenterFor(ScreenMode mode, TerminalSize terminal);
  void ShowTooSmall();
  void ClearTerminal(bool lineByLine = false);
  void HideCursor();
  void ShowCursor(const ScreenMemory& screen, const ScreenLayout& layout);
  void DrawCursorCell(const ScreenMemory& screen, const ScreenLayout& layout);

  FrameWriter writer_;
  TerminalSize size_;
  CellPresenter textPresenter_{CellPresenter::Source::kTextScreen};
  CellPresenter cellTextPresenter_{CellPresenter::Source::kGraphicsCellText};
  GraphicsPresenters graphics_;
  // The presenter whose drawing the terminal shows; none after a clear is due.
  ScreenPresenter* shown_ = nullptr;
  ScreenLayout shownLayout_;
  bool redrawAll_ = false;  // the terminal changed its size: clear and draw everything
  bool noticeShown_ = false;
  std::optional<bool> cursorShown_;
  std::optional<CursorShape> cursorShape_;
  bool cursorDrawn_ = false;
  bool cursorColoured_ = false;
  std::optional<std::uint8_t> cursorColour_;
  std::optional<Cursor> drawnCursor_;  // the cell a drawn cursor stands on
};

}  // namespace kelvoran::platform::terminal
