#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen_memory.h"

namespace kelvoran::platform {

// A picture of palette colour numbers (0-15), row by row, top row first.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// Which half of their blink blinking things are in when the screen is shown.
struct BlinkPhase {
  bool cursorShown = true;  // the cursor, while it is visible at all
  bool textShown = true;    // text with the blink attribute
  constexpr bool operator==(const BlinkPhase&) const = default;
};

// A still picture of the screen: blinking text shown, no cursor.
inline constexpr BlinkPhase kStillPicture{.cursorShown = false, .textShown = true};

// The screen as the display shows it: the 640 x 480 pixels of the graphics
// screen, or the 80 x 25 text cells drawn with their glyphs and colours into
// 640 x 400; blinking text and the cursor by the phase. The cursor takes the
// colour of the text in its cell; on the graphics screen, where cells hold no
// colours, it is white.
void PaintScreen(const ScreenMemory& screen, BlinkPhase phase, IndexedImage& image);
// The colour (0-15) the cursor is shown in where it stands now.
std::uint8_t CursorColour(const ScreenMemory& screen);
IndexedImage ScreenImage(const ScreenMemory& screen, BlinkPhase phase);

}  // namespace kelvoran::platform
