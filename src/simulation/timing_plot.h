#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "simulation/simulation.h"

namespace kelvoran {

// The timing diagram as a drawing, in pixels from the top left, that the SVG
// and the PNG writers draw alike.
enum class PlotColour : std::uint8_t {
  kPaper,
  kInk,
  kGrid,
  kTrigger,
  kQ1Collector,
  kTimingNode,
  kOutput
};

// Each plot colour's number in the PC palette, in the order above: white
// paper, black ink, light grey grid; magenta, blue, green and red traces.
inline constexpr std::array<std::uint8_t, 7> kPlotPalette{15, 0, 7, 5, 1, 2, 4};

struct PlotPoint {
  double x = 0;
  double y = 0;
};

struct PlotPath {
  std::vector<PlotPoint> points;  // joined in order
  PlotColour colour = PlotColour::kInk;
  bool thick = false;
  bool dashed = false;
  std::string id;  // empty for none
};

enum class TextAnchor : std::uint8_t { kStart, kMiddle, kEnd };

struct PlotText {
  PlotPoint at;      // on the baseline, where the anchor says
  std::string text;  // UTF-8
  PlotColour colour = PlotColour::kInk;
  TextAnchor anchor = TextAnchor::kStart;
};

// A part of the drawing that belongs together (a trace with its label and
// scale, the time axis, the pulse's marking), with what a reader of the
// SVG needs to know of it as data.
struct PlotGroup {
  std::string id;
  std::vector<std::pair<std::string, std::string>> data;
  std::vector<PlotPath> paths;
  std::vector<PlotText> texts;
};

struct TimingPlot {
  int width = 0;
  int height = 0;
  std::string title;
  // Time runs from the trigger: x = zeroX + t * pixelsPerSecond.
  double zeroX = 0;
  double pixelsPerSecond = 0;
  std::vector<PlotGroup> groups;
};

// The glyphs of the PNG writer: text is drawn in cells of this size.
inline constexpr int kPlotGlyphWidth = 8;
inline constexpr int kPlotGlyphHeight = 16;

// Lays out the simulation's trigger, Q1's collector, timing node and output
// stacked on one time axis, t = 0 at the trigger, each with its scale in
// volts, and the simulated pulse marked between its start and its end.
TimingPlot LayOutTimingPlot(const DesignResult& result, const Simulation& simulation);

// The drawing as an SVG document.
std::string TimingPlotSvg(const TimingPlot& plot);

// The drawing as a PNG file's bytes, in the PC's sixteen colours.
std::string TimingPlotPng(const TimingPlot& plot);

// The file's bytes for its name: PNG where it ends in ".png" (in any case),
// else SVG.
std::string TimingPlotFile(const std::filesystem::path& path, const TimingPlot& plot);

}  // namespace kelvoran
