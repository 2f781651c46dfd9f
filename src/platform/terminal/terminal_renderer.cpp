#include "platform/terminal/terminal_renderer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "platform/palette.h"
#include "platform/screen_image.h"
#include "platform/terminal/terminal_codes.h"

namespace kelvoran::platform::terminal {

namespace {

constexpr int kColumns = ScreenMemory::kColumns;

// The notice, a line at a time: what the program needs, and the way out
// for a window that cannot grow.
std::array<std::string, 2> TooSmallNotice() {
  return {"Terminal too small: needs " + std::to_string(kSmallestTerminal.columns) + " x " +
              std::to_string(kSmallestTerminal.rows),
          "Ctrl-C quits"};
}

}  // namespace

TerminalRenderer::TerminalRenderer(ColourMode mode, TerminalSize size)
    : writer_(mode), size_(size) {}

void TerminalRenderer::Resize(TerminalSize size) {
  size_ = size;
  redrawAll_ = true;
  noticeShown_ = false;
}

void TerminalRenderer::Retaken(TerminalSize size) {
  Resize(size);
  shown_ = nullptr;
  if (graphics_.picture) graphics_.picture->Lost();
  if (graphics_.cells) graphics_.cells->Lost();
  cursorShown_.reset();
  cursorShape_.reset();
  cursorColour_.reset();
}

void TerminalRenderer::SetGraphicsPresenters(GraphicsPresenters presenters) {
  if (shown_ != &textPresenter_) shown_ = nullptr;
  graphics_ = std::move(presenters);
}

void TerminalRenderer::SetCellSize(CellSize cell) {
  if (graphics_.picture) graphics_.picture->SetCellSize(cell);
}

ScreenPresenter& TerminalRenderer::PresenterFor(ScreenMode mode, TerminalSize terminal) {
  if (mode == ScreenMode::kText) return textPresenter_;
  if (graphics_.picture && graphics_.picture->PictureCells(terminal)) return *graphics_.picture;
  if (graphics_.cells) return *graphics_.cells;
  return cellTextPresenter_;
}

void TerminalRenderer::Render(const ScreenMemory& screen, std::string& out) {
  const int rows = screen.rows();
  // A terminal that does not tell its size is taken to be the screen's.
  const TerminalSize effective{size_.rows > 0 ? size_.rows : rows,
                               size_.columns > 0 ? size_.columns : kColumns};
  writer_.Begin(out, effective);
  if (!Fits(effective)) {
    ShowTooSmall();
    return;
  }
  noticeShown_ = false;
  ScreenPresenter& presenter = PresenterFor(screen.mode(), effective);
  const auto picture = presenter.PictureCells(effective);
  const ScreenLayout layout =
      picture ? PlacePicture(effective, *picture, rows) : LayOutRows(screen, effective);
  if (&presenter != shown_ || redrawAll_ || layout != shownLayout_) {
    if (shown_ != nullptr && shown_ != &presenter) shown_->Leave(writer_);
    ClearTerminal(presenter.ClearsLineByLine());
    presenter.Forget();
    shown_ = &presenter;
    shownLayout_ = layout;
    redrawAll_ = false;
    drawnCursor_.reset();
  }
  const bool drawCursor = cursorDrawn_ && screen.cursor.visible && &presenter == &textPresenter_;
  if (!screen.cursor.visible || drawCursor) HideCursor();
  if (drawnCursor_) textPresenter_.ForgetCell(drawnCursor_->row, drawnCursor_->column);
  drawnCursor_.reset();
  presenter.Draw(screen, layout, writer_);
  if (drawCursor) {
    DrawCursorCell(screen, layout);
  } else if (screen.cursor.visible && !presenter.AwaitsCursor()) {
    // A presenter that awaits the cursor needs it where its Draw left it.
    ShowCursor(screen, layout);
  }
}

void TerminalRenderer::ShowTooSmall() {
  if (noticeShown_) return;
  noticeShown_ = true;
  if (shown_ != nullptr) shown_->Leave(writer_);
  shown_ = nullptr;
  HideCursor();
  ClearTerminal();
  const auto notice = TooSmallNotice();
  for (int line = 0; line < static_cast<int>(notice.size()) && line < size_.rows; ++line) {
    writer_.MoveTo({line, 0});
    writer_.Append(std::string_view(notice[static_cast<std::size_t>(line)])
                       .substr(0, static_cast<std::size_t>(size_.columns)));
    writer_.ForgetPosition();
  }
}

void TerminalRenderer::ClearTerminal(bool lineByLine) {
  // The space around the screen takes the terminal's own background.
  writer_.Append(codes::kAttributesReset);
  writer_.ForgetPen();
  if (!lineByLine) {
    writer_.Append(codes::kEraseDisplay);
    return;
  }
  for (int row = 0; row < size_.rows; ++row) {
    writer_.MoveTo({row, 0});
    writer_.Append(codes::kEraseLine);
  }
}

void TerminalRenderer::HideCursor() {
  if (cursorShown_ == false) return;
  writer_.Append(codes::kCursorHide);
  cursorShown_ = false;
}

void TerminalRenderer::ShowCursor(const ScreenMemory& screen, const ScreenLayout& layout) {
  const Cursor& cursor = screen.cursor;
  const auto row = layout.TerminalRow(cursor.row);
  if (!row) {
    HideCursor();
    return;
  }
  writer_.MoveTo({*row, layout.origin.column + cursor.column});
  // A terminal that does not tell its cursor's style keeps its shape.
  if (!cursorDrawn_ && cursorShape_ != cursor.shape) {
    writer_.Append(cursor.shape == CursorShape::kUnderline ? codes::kCursorShapeUnderline
                                                           : codes::kCursorShapeBlock);
    cursorShape_ = cursor.shape;
  }
  if (cursorColoured_ && !cursorDrawn_ && cursorColour_ != CursorColour(screen)) {
    cursorColour_ = CursorColour(screen);
    const Rgb rgb = PaletteRgb(*cursorColour_);
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
    writer_.Append(codes::kCursorColourPrefix);
    writer_.Append(colour);
    writer_.Append(codes::kStringTerminator);
  }
  if (cursorShown_ != true) {
    writer_.Append(codes::kCursorShow);
    cursorShown_ = true;
  }
}

// The cell under the cursor written again in the cursor's own pen; the next
// frame writes it as the screen holds it before anything else.
void TerminalRenderer::DrawCursorCell(const ScreenMemory& screen, const ScreenLayout& layout) {
  const Cursor& cursor = screen.cursor;
  const auto row = layout.TerminalRow(cursor.row);
  // Just past the last column (a row just filled) there is no cell to draw on.
  if (!row || cursor.column < 0 || cursor.column >= kColumns) return;
  const TextCell& cell = screen.textCell(cursor.row, cursor.column);
  Pen pen = PenOf(cell);
  pen.blink = false;
  pen.underline = cursor.shape == CursorShape::kUnderline;
  pen.reverse = !pen.underline;
  const TerminalCell at{*row, layout.origin.column + cursor.column};
  writer_.MoveTo(at);
  writer_.SetPen(pen);
  writer_.PutCharacter(kCp437ToUnicode[cell.code]);
  // The terminal's hidden cursor waits there too, for whatever follows it
  // (a screen reader, a terminal that shows where input goes).
  writer_.MoveTo(at);
  drawnCursor_ = cursor;
}

}  // namespace kelvoran::platform::terminal
