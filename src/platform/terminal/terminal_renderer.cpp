#include "platform/terminal/terminal_renderer.h"

#include <algorithm>
#include <string>

#include "platform/terminal/terminal_codes.h"

namespace kelvoran::platform::terminal {

namespace {

constexpr int kColumns = ScreenMemory::kColumns;

std::string TooSmallNotice(int rows) {
  return "Terminal too small: needs " + std::to_string(kColumns) + " x " + std::to_string(rows);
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
  if (graphicsPresenter_) graphicsPresenter_->Lost();
  cursorShown_.reset();
  cursorShape_.reset();
}

void TerminalRenderer::SetGraphicsPresenter(std::unique_ptr<ScreenPresenter> presenter) {
  if (shown_ == graphicsPresenter_.get() || shown_ == &cellTextPresenter_) shown_ = nullptr;
  graphicsPresenter_ = std::move(presenter);
}

ScreenPresenter& TerminalRenderer::PresenterFor(ScreenMode mode) {
  if (mode == ScreenMode::text) return textPresenter_;
  if (graphicsPresenter_) return *graphicsPresenter_;
  return cellTextPresenter_;
}

void TerminalRenderer::Render(const ScreenMemory& screen, std::string& out) {
  const int rows = screen.rows();
  // A terminal that does not tell its size is taken to be the screen's.
  const TerminalSize effective{size_.rows > 0 ? size_.rows : rows,
                               size_.columns > 0 ? size_.columns : kColumns};
  writer_.Begin(out, effective);
  const auto origin = PlaceScreen(effective, rows, kColumns);
  if (!origin) {
    ShowTooSmall(rows);
    return;
  }
  noticeShown_ = false;
  ScreenPresenter& presenter = PresenterFor(screen.mode());
  if (&presenter != shown_ || redrawAll_) {
    if (shown_ != nullptr && shown_ != &presenter) shown_->Leave(writer_);
    ClearTerminal(presenter.ClearsLineByLine());
    presenter.Forget();
    shown_ = &presenter;
    redrawAll_ = false;
  }
  if (!screen.cursor.visible) HideCursor();
  presenter.Draw(screen, *origin, writer_);
  // A presenter that awaits the cursor needs it where its Draw left it.
  if (screen.cursor.visible && !presenter.AwaitsCursor()) ShowCursor(screen.cursor, *origin);
}

void TerminalRenderer::ShowTooSmall(int rows) {
  if (noticeShown_) return;
  noticeShown_ = true;
  if (shown_ != nullptr) shown_->Leave(writer_);
  shown_ = nullptr;
  HideCursor();
  ClearTerminal();
  writer_.MoveTo({0, 0});
  const std::string notice = TooSmallNotice(rows);
  writer_.Append(std::string_view(notice).substr(0, static_cast<std::size_t>(size_.columns)));
  writer_.ForgetPosition();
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

void TerminalRenderer::ShowCursor(const Cursor& cursor, TerminalCell origin) {
  writer_.MoveTo({origin.row + cursor.row, origin.column + cursor.column});
  if (cursorShape_ != cursor.shape) {
    writer_.Append(cursor.shape == CursorShape::underline ? codes::kCursorShapeUnderline
                                                          : codes::kCursorShapeBlock);
    cursorShape_ = cursor.shape;
  }
  if (cursorShown_ != true) {
    writer_.Append(codes::kCursorShow);
    cursorShown_ = true;
  }
}

}  // namespace kelvoran::platform::terminal
