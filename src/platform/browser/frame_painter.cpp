/*
 * Works out from the time which half of its blink the cursor and the text are in, and turns the
 * screen memory into RGBA pixels. BrowserMachine compares the phase from BlinkPhaseFor with the
 * one it last showed to decide whether PaintFrame has to run.
 */
#include "platform/browser/frame_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/palette.h"

namespace kelvoran::platform::browser {

namespace {

constexpr double kCursorHalfPeriod = 16 * 1000.0 / 60;  // 16 frames of a 60 Hz display
constexpr double kTextHalfPeriod = 2 * kCursorHalfPeriod;

constexpr std::array<std::uint32_t, 16> kRgba = [] {
  std::array<std::uint32_t, 16> rgba{};
  for (int colour = 0; colour < 16; ++colour) {
    const Rgb rgb = PaletteRgb(colour);
    // Alpha is always full. Red 170 with no green or blue becomes 0xFF0000AA, which little-endian
    // memory holds as the bytes R, G, B, A.
    rgba[static_cast<std::size_t>(colour)] =
        0xFF000000u | (std::uint32_t{rgb.blue} << 16) | (std::uint32_t{rgb.green} << 8) | rgb.red;
  }
  return rgba;
}();

}  // namespace

BlinkPhase BlinkPhaseAt(double milliseconds) {
  const auto half = [milliseconds](double period) {
    // Even halves are shown, odd ones hidden. At 300 ms the cursor is in half 1 (300 / 266.7) and
    // the text still in half 0 (300 / 533.3).
    return static_cast<long long>(std::floor(milliseconds / period)) % 2 == 0;
  };
  return {half(kCursorHalfPeriod), half(kTextHalfPeriod)};
}

namespace {

bool HasBlinkingText(const ScreenMemory& screen) {
  const auto cells = screen.textCells();
  return screen.mode() == ScreenMode::kText &&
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
  // The text's half is two cursor halves long, so each text change falls on a cursor change too.
  // At 300 ms the result is 533.3 - 300 = 233.3.
  const double next = (std::floor(milliseconds / kCursorHalfPeriod) + 1) * kCursorHalfPeriod;
  return next - milliseconds;
}

void PaintFrame(const ScreenMemory& screen, BlinkPhase phase, Frame& frame) {
  const IndexedImage image = ScreenImage(screen, phase);
  frame.width = image.width;
  frame.height = image.height;
  frame.pixels.resize(image.pixels.size());
  std::transform(image.pixels.begin(), image.pixels.end(), frame.pixels.begin(),
                 [](std::uint8_t colour) { return kRgba[colour]; });
}

}  // namespace kelvoran::platform::browser
