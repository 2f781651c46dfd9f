#include "platform/terminal/pen.h"

#include <array>
#include <charconv>

#include "platform/palette.h"
#include "platform/terminal/nearest_256.h"

namespace kelvoran::platform::terminal {

namespace {

// The ANSI colour number of each of the PC's eight dark colours: the PC
// counts blue, green, red as bits 0, 1, 2, ANSI red, green, blue.
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

enum class Layer { kForeground, kBackground };

void AppendParameter(std::string& out, int value) {
  if (out.back() != '[') out += ';';
  char digits[12];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void AppendColour(std::string& out, Layer layer, int colour, ColourMode mode) {
  const int base = layer == Layer::kForeground ? 30 : 40;
  switch (mode) {
    case ColourMode::kTrueColour: {
      const Rgb rgb = PaletteRgb(colour);
      AppendParameter(out, base + 8);
      AppendParameter(out, 2);
      AppendParameter(out, rgb.red);
      AppendParameter(out, rgb.green);
      AppendParameter(out, rgb.blue);
      return;
    }
    case ColourMode::kIndexed256:
      AppendParameter(out, base + 8);
      AppendParameter(out, 5);
      AppendParameter(out, kNearest256[static_cast<std::size_t>(colour & 15)]);
      return;
    case ColourMode::kBasic16:
      // Bright colours lie 60 above the dark ones: foreground 12 gives 30 + 60 + kAnsiColour[4] =
      // 91.
      if (colour >= 8) {
        AppendParameter(out, base + 60 + kAnsiColour[static_cast<std::size_t>(colour & 7)]);
        return;
      }
      AppendParameter(out, base + kAnsiColour[static_cast<std::size_t>(colour & 7)]);
      return;
    case ColourMode::kLinuxConsole:
      // Bright foregrounds come from bold; bright backgrounds, which only the
      // fallback cells of the graphics screen have, from the 100-107 range.
      if (layer == Layer::kBackground && colour >= 8) {
        AppendParameter(out, 100 + kAnsiColour[static_cast<std::size_t>(colour & 7)]);
        return;
      }
      AppendParameter(out, base + kAnsiColour[static_cast<std::size_t>(colour & 7)]);
      return;
  }
}

}  // namespace

void AppendPenChange(std::string& out, const std::optional<Pen>& from, const Pen& to,
                     ColourMode mode) {
  if (from == to) return;
  const std::size_t start = out.size();
  out += "\x1b[";
  // On the Linux console bold brightens the foreground.
  const auto bright = [mode](const Pen& pen) {
    return mode == ColourMode::kLinuxConsole && pen.foreground >= 8;
  };
  // The 0 has to come first, as it would clear whatever is set before it; after it only what is on
  // needs naming.
  if (!from) {
    out += '0';
    if (bright(to)) AppendParameter(out, 1);
    if (to.blink) AppendParameter(out, 5);
    if (to.underline) AppendParameter(out, 4);
    if (to.reverse) AppendParameter(out, 7);
  } else {
    if (bright(*from) != bright(to)) AppendParameter(out, bright(to) ? 1 : 22);
    if (from->blink != to.blink) AppendParameter(out, to.blink ? 5 : 25);
    if (from->underline != to.underline) AppendParameter(out, to.underline ? 4 : 24);
    if (from->reverse != to.reverse) AppendParameter(out, to.reverse ? 7 : 27);
  }
  // On the Linux console 4 and 12 share parameter 31 and differ in bold alone, so that change is
  // just 1.
  const bool sameForeground =
      from && (mode == ColourMode::kLinuxConsole ? (from->foreground & 7) == (to.foreground & 7)
                                                 : from->foreground == to.foreground);
  if (!sameForeground) AppendColour(out, Layer::kForeground, to.foreground, mode);
  if (!from || from->background != to.background) {
    AppendColour(out, Layer::kBackground, to.background, mode);
  }
  // Nothing was added after the two opening bytes; an empty parameter list would mean a reset, so
  // the opening is removed again.
  if (out.size() == start + 2) {
    out.resize(start);
    return;
  }
  out += 'm';
}

}  // namespace kelvoran::platform::terminal
