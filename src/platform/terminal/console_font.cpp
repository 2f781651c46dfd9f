#include "platform/terminal/console_font.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <vector>

namespace kelvoran::platform::terminal {

ConsoleFontGlyphs ReadConsoleFontGlyphs(int fd) {
  // A font maps at most a few thousand characters; the kernel says how many
  // when the room given is too small.
  std::vector<unipair> pairs(4096);
  unimapdesc map{static_cast<unsigned short>(pairs.size()), pairs.data()};
  if (ioctl(fd, GIO_UNIMAP, &map) != 0) return {};
  pairs.resize(std::min<std::size_t>(map.entry_ct, pairs.size()));
  const auto has = [&](unsigned short character) {
    return std::any_of(pairs.begin(), pairs.end(),
                       [&](const unipair& pair) { return pair.unicode == character; });
  };
  ConsoleFontGlyphs glyphs;
  glyphs.halfBlocks = has(0x2580) && has(0x2584);
  glyphs.diagonalArrows = has(0x2196) && has(0x2197) && has(0x2198) && has(0x2199);
  if (has(0x03A9)) {
    glyphs.ohmSign = U'\u03A9';
  } else if (has(0x2126)) {
    glyphs.ohmSign = U'\u2126';
  }
  return glyphs;
}

}  // namespace kelvoran::platform::terminal
