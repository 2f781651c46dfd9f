#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "platform/palette.h"
#include "simulation/timing_plot.h"

namespace kelvoran {

namespace {

constexpr std::string_view kFont = "DejaVu Sans Mono, monospace";
constexpr int kFontSize = 13;

std::string Escaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string Colour(PlotColour colour) {
  const platform::Rgb rgb = platform::PaletteRgb(kPlotPalette[static_cast<std::size_t>(colour)]);
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
  return text.data();
}

// A coordinate this far off the picture draws what one farther would.
constexpr double kFarthestCoordinate = 1e7;

// Coordinates to a tenth of a pixel.
std::string Coordinate(double value) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.1f",
                std::clamp(value, -kFarthestCoordinate, kFarthestCoordinate));
  return text.data();
}

void AppendPath(std::string& svg, const PlotPath& path) {
  const std::string stroke = " stroke=\"" + Colour(path.colour) + "\" stroke-width=\"" +
                             (path.thick ? "1.6" : "1") + "\"" +
                             (path.dashed ? " stroke-dasharray=\"4 4\"" : "");
  const std::string id = path.id.empty() ? "" : " id=\"" + Escaped(path.id) + "\"";
  if (path.points.size() == 2) {
    svg += "  <line" + id + " x1=\"" + Coordinate(path.points[0].x) + "\" y1=\"" +
           Coordinate(path.points[0].y) + "\" x2=\"" + Coordinate(path.points[1].x) + "\" y2=\"" +
           Coordinate(path.points[1].y) + "\"" + stroke + "/>\n";
    return;
  }
  svg += "  <polyline" + id + " fill=\"none\"" + stroke + " points=\"";
  for (std::size_t i = 0; i < path.points.size(); ++i) {
    if (i > 0) svg += ' ';
    svg += Coordinate(path.points[i].x) + "," + Coordinate(path.points[i].y);
  }
  svg += "\"/>\n";
}

void AppendText(std::string& svg, const PlotText& text) {
  constexpr std::array<std::string_view, 3> kAnchors{"start", "middle", "end"};
  svg += "  <text x=\"" + Coordinate(text.at.x) + "\" y=\"" + Coordinate(text.at.y) + "\" fill=\"" +
         Colour(text.colour) + "\" text-anchor=\"" +
         std::string(kAnchors[static_cast<std::size_t>(text.anchor)]) + "\">" + Escaped(text.text) +
         "</text>\n";
}

}  // namespace

std::string TimingPlotSvg(const TimingPlot& plot) {
  const std::string width = std::to_string(plot.width);
  const std::string height = std::to_string(plot.height);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
         "\" viewBox=\"0 0 " + width + " " + height + "\" font-family=\"" + std::string(kFont) +
         "\" font-size=\"" + std::to_string(kFontSize) + "\">\n";
  svg += "<title>" + Escaped(plot.title) + "</title>\n";
  svg += "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"" +
         Colour(PlotColour::kPaper) + "\"/>\n";
  for (const PlotGroup& group : plot.groups) {
    svg += "<g id=\"" + Escaped(group.id) + "\"";
    for (const auto& [name, value] : group.data) {
      svg += " data-" + name + "=\"" + Escaped(value) + "\"";
    }
    svg += ">\n";
    for (const PlotPath& path : group.paths) AppendPath(svg, path);
    for (const PlotText& text : group.texts) AppendText(svg, text);
    svg += "</g>\n";
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace kelvoran
