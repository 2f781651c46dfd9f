#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/glyphs.h"
#include "platform/png/palette_png.h"
#include "simulation/timing_plot.h"

namespace kelvoran {

namespace {

constexpr double kDash = 4;  // pixels on, then as many off
// Text stands on its baseline; a glyph cell's baseline is this far down.
constexpr int kGlyphBaseline = 12;

class Raster {
 public:
  Raster(int width, int height)
      : width_(width),
        height_(height),
        pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                Colour(PlotColour::kPaper)) {}

  void Set(int x, int y, std::uint8_t colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(x)] = colour;
  }

  // A straight line through pixel centres; a thick one is doubled below
  // (or, where it runs steeply, to the right of) itself. Only the part
  // within the picture is stepped along, however far off it runs.
  void Segment(PlotPoint from, PlotPoint to, const PlotPath& path, double& dashRun) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    const std::optional<std::pair<double, double>> inside = ShareInside(from, dx, dy);
    const std::uint8_t colour = Colour(path.colour);
    if (inside) {
      const auto [first, last] = *inside;
      const int steps = std::max(
          1, static_cast<int>(std::ceil((last - first) * std::max(std::abs(dx), std::abs(dy)))));
      for (int step = 0; step <= steps; ++step) {
        const double share = first + (last - first) * step / steps;
        const double along = dashRun + share * length;
        if (path.dashed && std::fmod(along, 2 * kDash) >= kDash) continue;
        const int x = static_cast<int>(std::lround(from.x + share * dx));
        const int y = static_cast<int>(std::lround(from.y + share * dy));
        Set(x, y, colour);
        if (path.thick) {
          if (std::abs(dx) >= std::abs(dy)) {
            Set(x, y + 1, colour);
          } else {
            Set(x + 1, y, colour);
          }
        }
      }
    }
    dashRun += length;
  }

  // The shares of the segment from `from` by (dx, dy) that lie within the
  // picture and a pixel around it; none where no part does.
  std::optional<std::pair<double, double>> ShareInside(PlotPoint from, double dx, double dy) const {
    double first = 0;
    double last = 1;
    const auto clip = [&](double start, double delta, double low, double high) {
      if (delta == 0) return start >= low && start <= high;
      double enter = (low - start) / delta;
      double leave = (high - start) / delta;
      if (enter > leave) std::swap(enter, leave);
      first = std::max(first, enter);
      last = std::min(last, leave);
      return first <= last;
    };
    if (!clip(from.x, dx, -2, width_ + 1) || !clip(from.y, dy, -2, height_ + 1)) {
      return std::nullopt;
    }
    return std::pair{first, last};
  }

  void Path(const PlotPath& path) {
    double dashRun = 0;
    for (std::size_t i = 1; i < path.points.size(); ++i) {
      Segment(path.points[i - 1], path.points[i], path, dashRun);
    }
  }

  void Text(const PlotText& text) {
    const std::vector<std::uint8_t> codes = Cp437Codes(text.text);
    const int width = static_cast<int>(codes.size()) * kPlotGlyphWidth;
    int left = static_cast<int>(std::lround(text.at.x));
    if (text.anchor == TextAnchor::kMiddle) left -= width / 2;
    if (text.anchor == TextAnchor::kEnd) left -= width;
    const int top = static_cast<int>(std::lround(text.at.y)) - kGlyphBaseline;
    const std::uint8_t colour = Colour(text.colour);
    for (std::size_t index = 0; index < codes.size(); ++index) {
      const platform::Glyph& glyph = platform::kCp437Glyphs[codes[index]];
      for (int line = 0; line < kPlotGlyphHeight; ++line) {
        for (int bit = 0; bit < kPlotGlyphWidth; ++bit) {
          if ((glyph[static_cast<std::size_t>(line)] & (0x80 >> bit)) == 0) continue;
          Set(left + static_cast<int>(index) * kPlotGlyphWidth + bit, top + line, colour);
        }
      }
    }
  }

  std::string Png() const { return platform::png::EncodePalettePng(width_, height_, pixels_); }

 private:
  static std::uint8_t Colour(PlotColour colour) {
    return kPlotPalette[static_cast<std::size_t>(colour)];
  }

  // The text's characters as the glyph table numbers them; one it has no
  // glyph for shows as '?'.
  static std::vector<std::uint8_t> Cp437Codes(std::string_view utf8) {
    std::vector<std::uint8_t> codes;
    for (std::size_t i = 0; i < utf8.size();) {
      const auto lead = static_cast<unsigned char>(utf8[i]);
      const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      char32_t character = length == 1 ? lead : lead & (0x3F >> (length - 1));
      for (int k = 1; k < length && i + static_cast<std::size_t>(k) < utf8.size(); ++k) {
        character = (character << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
      }
      codes.push_back(platform::UnicodeToCp437(character).value_or('?'));
      i += static_cast<std::size_t>(length);
    }
    return codes;
  }

  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;  // colour numbers, row by row
};

}  // namespace

std::string TimingPlotPng(const TimingPlot& plot) {
  Raster raster(plot.width, plot.height);
  for (const PlotGroup& group : plot.groups) {
    for (const PlotPath& path : group.paths) raster.Path(path);
  }
  for (const PlotGroup& group : plot.groups) {
    for (const PlotText& text : group.texts) raster.Text(text);
  }
  return raster.Png();
}

}  // namespace kelvoran
