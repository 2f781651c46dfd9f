#pragma once

namespace kelvoran::platform::terminal {

// What the Linux console's font can show of the characters the program
// needs. None of Debian's console fonts has braille; Lat15, Debian's usual
// one, has neither the half blocks nor the ohm sign.
// What stands for the ohm sign where the font has none: the letter R, as
// resistor codes write the ohm.
inline constexpr char32_t kOhmSignReplacement = U'R';

struct ConsoleFontGlyphs {
  bool halfBlocks = false;      // upper and lower half block
  bool diagonalArrows = false;  // the four, for the emitter arrows
  // The character the ohm sign (code 234, shown as the Greek capital omega)
  // is written as.
  char32_t ohmSign = kOhmSignReplacement;
};

// Read from the font's Unicode map on the console at `fd`. Where it cannot
// be read (no console there, or no map), the glyphs every common console
// font has: none of these.
ConsoleFontGlyphs ReadConsoleFontGlyphs(int fd);

}  // namespace kelvoran::platform::terminal
