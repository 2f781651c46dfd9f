#include "platform/browser/frame_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/glyphs.h"
#include "platform/palette.h"

namespace kelvoran::platform::browser {

namespace {

constexpr double kCursorHalfPeriod = 16 * 1000.0 / 60;  // 16 frames of a 60 Hz display
constexpr double kTextHalfPeriod = 2 * kCursorHalfPeriod;

// Pixel rows of a cell the cursor covers: a thin underline, or the lower half.
constexpr int kUnderlineTop = 14;
constexpr int kHalfBlockTop = 8;

constexpr std::array<std::uint32_t, 16> kRgba = [] {
  std::array<std::uint32_t, 16> rgba{};
  for (int colour = 0; colour < 16; ++colour) {
    const Rgb rgb = PaletteRgb(colour);
    rgba[static_cast<std::size_t>(colour)] =
        0xFF000000u | (std::uint32_t{rgb.blue} << 16) | (std::uint32_t{rgb.green} << 8) | rgb.red;
  }
  return rgba;
}();

void PaintText(const ScreenMemory& screen, BlinkPhase phase, Frame& frame) {
  constexpr int kWidth = ScreenMemory::kWidth;
  for (int row = 0; row < ScreenMemory::kTextRows; ++row) {
    for (int column = 0; column < ScreenMemory::kColumns; ++column) {
      const TextCell& cell = screen.textCell(row, column);
      const Glyph& glyph = kCp437Glyphs[cell.code];
      const std::uint32_t ink = kRgba[static_cast<std::size_t>(cell.foreground())];
      const std::uint32_t paper = kRgba[static_cast<std::size_t>(cell.background())];
      const bool inkShown = !cell.blinks() || phase.textShown;
      std::uint32_t* out = frame.pixels.data() + (row * ScreenMemory::kCellHeight * kWidth) +
                           column * ScreenMemory::kCellWidth;
      for (int line = 0; line < ScreenMemory::kCellHeight; ++line, out += kWidth) {
        const unsigned bits = inkShown ? glyph[static_cast<std::size_t>(line)] : 0u;
        for (int bit = 0; bit < ScreenMemory::kCellWidth; ++bit) {
          out[bit] = (bits & (0x80u >> bit)) != 0 ? ink : paper;
        }
      }
    }
  }
}

void PaintGraphics(const ScreenMemory& screen, Frame& frame) {
  const auto pixels = screen.pixels();
  for (std::size_t i = 0; i < pixels.size(); ++i) frame.pixels[i] = kRgba[pixels[i] & 15];
}

// The cursor takes the colour of the text in its cell; on the graphics
// screen, where cells hold no colours, it is white.
void PaintCursor(const ScreenMemory& screen, Frame& frame) {
  const Cursor& cursor = screen.cursor;
  if (cursor.row < 0 || cursor.row >= screen.rows() || cursor.column < 0 ||
      cursor.column >= ScreenMemory::kColumns) {
    return;
  }
  const std::uint32_t colour =
      screen.mode() == ScreenMode::text
          ? kRgba[static_cast<std::size_t>(screen.textCell(cursor.row, cursor.column).foreground())]
          : kRgba[15];
  const int top = cursor.shape == CursorShape::underline ? kUnderlineTop : kHalfBlockTop;
  for (int line = top; line < ScreenMemory::kCellHeight; ++line) {
    const int y = cursor.row * ScreenMemory::kCellHeight + line;
    std::uint32_t* out =
        frame.pixels.data() + y * ScreenMemory::kWidth + cursor.column * ScreenMemory::kCellWidth;
    for (int bit = 0; bit < ScreenMemory::kCellWidth; ++bit) out[bit] = colour;
  }
}

}  // namespace

BlinkPhase BlinkPhaseAt(double milliseconds) {
  const auto half = [milliseconds](double period) {
    return static_cast<long long>(std::floor(milliseconds / period)) % 2 == 0;
  };
  return {half(kCursorHalfPeriod), half(kTextHalfPeriod)};
}

namespace {

bool HasBlinkingText(const ScreenMemory& screen) {
  const auto cells = screen.textCells();
  return screen.mode() == ScreenMode::text &&
         std::any_of(cells.begin(), cells.end(),
                     [](const TextCell& cell) { return cell.blinks(); });
}

}  // namespace

bool HasBlinking(const ScreenMemory& screen) {
  return screen.cursor.visible || HasBlinkingText(screen);
}

BlinkPhase BlinkPhaseFor(const ScreenMemory& screen, double milliseconds) {
  BlinkPhase phase = BlinkPhaseAt(milliseconds);
  if (!screen.cursor.visible) phase.cursorShown = true;
  if (!HasBlinkingText(screen)) phase.textShown = true;
  return phase;
}

double MillisecondsToNextBlink(double milliseconds) {
  const double next = (std::floor(milliseconds / kCursorHalfPeriod) + 1) * kCursorHalfPeriod;
  return next - milliseconds;
}

void PaintFrame(const ScreenMemory& screen, BlinkPhase phase, Frame& frame) {
  frame.width = ScreenMemory::kWidth;
  frame.height = screen.rows() * ScreenMemory::kCellHeight;
  frame.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
  if (screen.mode() == ScreenMode::text) {
    PaintText(screen, phase, frame);
  } else {
    PaintGraphics(screen, frame);
  }
  if (screen.cursor.visible && phase.cursorShown) PaintCursor(screen, frame);
}

}  // namespace kelvoran::platform::browser
