#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen_image.h"
#include "platform/screen_memory.h"

namespace kelvoran::platform::browser {

// The blink phase at a time since the page started: the cursor blinks at
// about 1.9 Hz, blinking text at half that, as on the PC's display.
BlinkPhase BlinkPhaseAt(double milliseconds);
// Whether anything on the screen blinks: the cursor, or blinking text.
bool HasBlinking(const ScreenMemory& screen);
// The blink phase that makes a difference to the screen at that time: both
// halves count as shown where nothing blinks (no cursor, no blinking text),
// so an unchanged screen is never painted again for nothing.
BlinkPhase BlinkPhaseFor(const ScreenMemory& screen, double milliseconds);
// How long from that time until the phase next changes.
double MillisecondsToNextBlink(double milliseconds);

// The screen as the display shows it, one RGBA pixel a word (red in the low
// byte, as a canvas's image data holds it): 640 x 400 for the text screen,
// 640 x 480 for the graphics screen.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Paints the screen memory as PaintScreen shows it.
void PaintFrame(const ScreenMemory& screen, BlinkPhase phase, Frame& frame);

}  // namespace kelvoran::platform::browser
