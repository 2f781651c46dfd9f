#include "platform/terminal_graphics/sixel_encoder.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal_graphics/sixel_band_encoder.h"
#include "platform/terminal_graphics/sixel_writer.h"

namespace kelvoran::platform::terminal_graphics {

namespace {

// The register state between bands: the colour current, or none known.
constexpr int kStates = sixel::kColours + 1;
constexpr std::size_t State(int colour) {
  return static_cast<std::size_t>(colour + 1);
}

// Defines every colour of the image, the unpainted one first, the others in
// the order they first appear, so the register numbers are known before the
// bands are written.
void DefineColours(const IndexedImage& image, std::optional<std::uint8_t> unpainted,
                   sixel::SixelWriter& writer) {
  std::array<bool, sixel::kColours> defined{};
  int count = 0;
  const auto define = [&](std::uint8_t colour) {
    if (defined[colour]) return;
    writer.Define(colour);
    defined[colour] = true;
    ++count;
  };
  if (unpainted) define(*unpainted);
  for (const std::uint8_t pixel : image.pixels) {
    define(pixel & (sixel::kColours - 1));
    if (count == sixel::kColours) break;
  }
}

// One band's ways to be written and, for each register state after it, the
// way and the state before it on the shortest path there.
struct BandStep {
  std::vector<sixel::BandString> ways;
  std::array<int, kStates> way{};
  std::array<int, kStates> before{};
};

// Chooses each band's way for the fewest bytes over the whole picture: a
// band may leave the register that the next one selects first, which then
// need not be selected again.
std::vector<int> ShortestPath(std::vector<BandStep>& bands) {
  constexpr std::size_t kUnreached = std::numeric_limits<std::size_t>::max();
  std::array<std::size_t, kStates> cost;
  cost.fill(kUnreached);
  cost[State(-1)] = 0;
  for (std::size_t b = 0; b < bands.size(); ++b) {
    BandStep& band = bands[b];
    std::array<std::size_t, kStates> next;
    next.fill(kUnreached);
    const std::size_t separator = b > 0 ? 1 : 0;
    for (int state = 0; state < kStates; ++state) {
      if (cost[static_cast<std::size_t>(state)] == kUnreached) continue;
      const int current = state - 1;
      for (std::size_t w = 0; w < band.ways.size(); ++w) {
        const sixel::BandString& way = band.ways[w];
        std::size_t bytes = cost[static_cast<std::size_t>(state)] + separator + way.text.size();
        if (way.first >= 0 && way.first == current) bytes -= way.firstBytes;
        const std::size_t after = way.first < 0 ? static_cast<std::size_t>(state) : State(way.last);
        if (bytes < next[after]) {
          next[after] = bytes;
          band.way[after] = static_cast<int>(w);
          band.before[after] = state;
        }
      }
    }
    cost = next;
  }
  std::size_t state = 0;
  for (std::size_t s = 1; s < kStates; ++s)
    if (cost[s] < cost[state]) state = s;
  std::vector<int> chosen(bands.size());
  for (std::size_t b = bands.size(); b-- > 0;) {
    chosen[b] = bands[b].way[state];
    state = static_cast<std::size_t>(bands[b].before[state]);
  }
  return chosen;
}

}  // namespace

std::string EncodeSixel(const IndexedImage& image, const sixel::SixelPalette& palette,
                        std::optional<std::uint8_t> unpainted) {
  std::string out;
  out.reserve(16384);
  // P2 = 1: pixels the string leaves unpainted keep what was there; P2 = 0,
  // the default: the terminal fills them.
  out.append(unpainted ? "\x1bPq\"1;1;" : "\x1bP0;1q\"1;1;");
  sixel::AppendNumber(out, image.width);
  out.push_back(';');
  sixel::AppendNumber(out, image.height);
  sixel::SixelWriter registers(out, palette);
  DefineColours(image, unpainted, registers);

  sixel::BandEncoder encoder(image.width,
                             unpainted ? std::optional<int>(*unpainted) : std::nullopt);
  std::vector<BandStep> bands;
  for (int top = 0; top < image.height; top += sixel::kBandRows)
    bands.push_back({encoder.Encode(image, top, registers), {}, {}});
  const std::vector<int> chosen = ShortestPath(bands);

  // Some terminals (mlterm) size a picture by the sixels it places, empty
  // ones too, not by its raster attributes: a string that leaves black to the
  // fill still places one in its last column and one in its last band, at
  // the band whose last line ends nearest the picture's right edge.
  std::vector<std::string> tails(bands.size());
  if (unpainted && !bands.empty()) {
    const auto way = [&](std::size_t b) -> const sixel::BandString& {
      return bands[b].ways[static_cast<std::size_t>(chosen[b])];
    };
    const std::size_t lastBand = bands.size() - 1;
    const bool lastEmpty = way(lastBand).text.empty();
    int reach = 0;
    for (std::size_t b = 0; b < bands.size(); ++b) reach = std::max(reach, way(b).reach);
    if (reach < image.width) {
      const auto cost = [&](std::size_t b) {
        return sixel::RunBytes(image.width - way(b).endColumn) + (lastEmpty && b != lastBand);
      };
      std::size_t widest = lastBand;
      for (std::size_t b = 0; b < lastBand; ++b)
        if (cost(b) < cost(widest)) widest = b;
      sixel::AppendRun(tails[widest], sixel::kNoBits, image.width - way(widest).endColumn);
    }
    if (lastEmpty && tails[lastBand].empty()) tails[lastBand].push_back(sixel::kNoBits);
  }

  int current = -1;
  for (std::size_t b = 0; b < bands.size(); ++b) {
    if (b > 0) out.push_back('-');
    const sixel::BandString& way = bands[b].ways[static_cast<std::size_t>(chosen[b])];
    if (way.first >= 0 && way.first == current) {
      out.append(way.text, 0, way.firstAt);
      out.append(way.text, way.firstAt + way.firstBytes);
    } else {
      out.append(way.text);
    }
    out.append(tails[b]);
    if (way.first >= 0) current = way.last;
  }
  out.append("\x1b\\");
  return out;
}

}  // namespace kelvoran::platform::terminal_graphics
