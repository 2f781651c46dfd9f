#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <span>
#include <string_view>

#include "platform/ascii.h"
#include "quantity_text/si_text.h"
#include "simulation/timing_plot.h"

namespace kelvoran {

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 640;
constexpr double kLeft = 112;
constexpr double kRight = 770;
constexpr double kTop = 56;
constexpr double kBottom = 584;
constexpr double kPanelGap = 26;
constexpr double kTextRise = 4;  // from a line to the baseline of text beside it
constexpr double kTickLength = 5;
constexpr double kArrowSize = 6;
// More points than this per pixel column are cut to each column's extremes.
constexpr std::size_t kPointsPerColumn = 3;

// One waveform of the diagram: its SVG id, its label, colour and samples.
struct PlottedWave {
  std::string_view id;
  std::string_view label;
  PlotColour colour;
  std::vector<double> Waveforms::*values;
};

constexpr std::array<PlottedWave, 4> kTraces{{
    {"trace-trigger", "Trigger", PlotColour::kTrigger, &Waveforms::trigger},
    {"trace-q1-collector", "Q1 collector", PlotColour::kQ1Collector, &Waveforms::q1Collector},
    {"trace-timing-node", "Timing node", PlotColour::kTimingNode, &Waveforms::timingNode},
    {"trace-output", "Output (Q2 collector)", PlotColour::kOutput, &Waveforms::output},
}};

// An axis from low to high in steps of 1, 2 or 5 times a power of ten,
// covering the values with about `steps` steps.
struct Scale {
  double low = 0;
  double high = 1;
  double step = 1;
};

// No axis has more ticks than this, whatever the values.
constexpr int kMostTicks = 40;
// Farther from zero than this a scale's span and its steps would pass a
// double's range; a value beyond it is drawn at it.
constexpr double kFarthestValue = 1e300;

double Drawable(double value) {
  return std::clamp(value, -kFarthestValue, kFarthestValue);
}

double NiceStep(double span, int steps) {
  const double rough = span / steps;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double multiple : {1.0, 2.0, 5.0}) {
    if (multiple * power >= rough) return multiple * power;
  }
  return 10 * power;
}

Scale ScaleFor(double low, double high, int steps) {
  low = Drawable(low);
  high = Drawable(high);
  // A flat line gets a span around it, at least a millionth of its value,
  // so that far from zero the steps still move the ticks.
  const double least = std::max(1e-3, 1e-6 * std::max(std::abs(low), std::abs(high)));
  if (high - low < least) {
    low -= least / 2;
    high += least / 2;
  }
  Scale scale;
  scale.step = NiceStep(high - low, steps);
  scale.low = std::floor(low / scale.step + 1e-9) * scale.step;
  scale.high = std::ceil(high / scale.step - 1e-9) * scale.step;
  return scale;
}

// The ticks from the scale's low end to its high end, at most kMostTicks.
std::vector<double> Ticks(const Scale& scale) {
  std::vector<double> ticks;
  for (int index = 0; index < kMostTicks; ++index) {
    const double tick = scale.low + index * scale.step;
    if (tick > scale.high + scale.step / 2) break;
    ticks.push_back(tick);
  }
  return ticks;
}

// A tick's number, with as many decimals as the step needs; far from zero,
// with a power of ten and the digits the step needs.
std::string TickNumber(double value, double step) {
  constexpr double kPowerOfTenFrom = 1e15;
  std::array<char, 32> text{};
  if (std::abs(value) >= kPowerOfTenFrom) {
    const int digits =
        static_cast<int>(std::floor(std::log10(std::abs(value))) - std::floor(std::log10(step)));
    std::snprintf(text.data(), text.size(), "%.*e", std::clamp(digits, 0, 16), value);
    return text.data();
  }
  const int decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
  std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
  const std::string_view number = text.data();
  // "-0.0" is no number a scale shows.
  if (number.find_first_not_of("-0.") == std::string_view::npos) return "0";
  return std::string(number);
}

struct TimeUnit {
  double seconds;
  std::string_view name;
};

// The unit that writes the longest time shown with one to three digits.
TimeUnit TimeUnitFor(double seconds) {
  constexpr std::array<TimeUnit, 4> kUnits{{{1, "s"}, {1e-3, "ms"}, {1e-6, "µs"}, {1e-9, "ns"}}};
  for (const TimeUnit& unit : kUnits) {
    if (seconds >= unit.seconds) return unit;
  }
  return kUnits.back();
}

PlotPath Polyline(std::vector<PlotPoint> points, PlotColour colour = PlotColour::kInk,
                  bool dashed = false) {
  PlotPath path;
  path.points = std::move(points);
  path.colour = colour;
  path.dashed = dashed;
  return path;
}

PlotPath Line(PlotPoint from, PlotPoint to, PlotColour colour, bool dashed = false) {
  return Polyline({from, to}, colour, dashed);
}

// The trace's points, at most a few per pixel column: where there are more,
// each column keeps its first, lowest, highest and last point, in time order.
std::vector<PlotPoint> TracePoints(std::span<const double> seconds, std::span<const double> volts,
                                   const TimingPlot& plot, double triggerSeconds,
                                   const std::function<double(double)>& yOf) {
  std::vector<PlotPoint> all;
  all.reserve(seconds.size());
  for (std::size_t i = 0; i < seconds.size(); ++i) {
    all.push_back(
        {plot.zeroX + (seconds[i] - triggerSeconds) * plot.pixelsPerSecond, yOf(volts[i])});
  }
  if (all.size() <= kPointsPerColumn * static_cast<std::size_t>(plot.width)) return all;
  std::vector<PlotPoint> kept;
  std::size_t first = 0;
  while (first < all.size()) {
    const double column = std::floor(all[first].x);
    std::size_t end = first;
    std::size_t lowest = first;
    std::size_t highest = first;
    while (end < all.size() && std::floor(all[end].x) == column) {
      if (all[end].y > all[lowest].y) lowest = end;
      if (all[end].y < all[highest].y) highest = end;
      ++end;
    }
    std::array<std::size_t, 4> picks{first, std::min(lowest, highest), std::max(lowest, highest),
                                     end - 1};
    for (std::size_t i = 0; i < picks.size(); ++i) {
      if (i == 0 || picks[i] != picks[i - 1]) kept.push_back(all[picks[i]]);
    }
    first = end;
  }
  return kept;
}

PlotGroup TraceGroup(const PlottedWave& wave, const Simulation& simulation, const TimingPlot& plot,
                     double top, double bottom) {
  const std::vector<double>& volts = simulation.waves.*wave.values;
  const auto [lowest, highest] = std::ranges::minmax(volts);
  const Scale scale = ScaleFor(lowest, highest, 3);
  const auto yOf = [&](double value) {
    return bottom - (Drawable(value) - scale.low) / (scale.high - scale.low) * (bottom - top);
  };

  PlotGroup group;
  group.id = wave.id;
  group.data = {{"label", std::string(wave.label)},
                {"volts-low", TickNumber(scale.low, scale.step / 100)},
                {"volts-high", TickNumber(scale.high, scale.step / 100)}};
  group.paths.push_back(Line({kLeft, top}, {kLeft, bottom}, PlotColour::kInk));
  for (const double tick : Ticks(scale)) {
    const double y = yOf(tick);
    group.paths.push_back(Line({kLeft, y}, {kRight, y}, PlotColour::kGrid));
    group.paths.push_back(Line({kLeft - kTickLength, y}, {kLeft, y}, PlotColour::kInk));
    group.texts.push_back({{kLeft - kTickLength - 3, y + kTextRise},
                           TickNumber(tick, scale.step) + " V",
                           PlotColour::kInk,
                           TextAnchor::kEnd});
  }
  PlotPath trace;
  trace.points = TracePoints(simulation.waves.seconds, volts, plot, simulation.triggerSeconds, yOf);
  trace.colour = wave.colour;
  trace.thick = true;
  trace.id = std::string(wave.id) + "-line";
  group.paths.push_back(std::move(trace));
  // Above the panel, clear of the trace and of the scales beside it.
  group.texts.push_back({{kLeft + 4, top - 6}, std::string(wave.label), wave.colour});
  return group;
}

PlotGroup TimeAxisGroup(const TimingPlot& plot, const Scale& time, const TimeUnit& unit) {
  PlotGroup group;
  group.id = "time-axis";
  std::array<char, 32> number{};
  std::snprintf(number.data(), number.size(), "%.9g", plot.zeroX);
  group.data.emplace_back("zero-x", number.data());
  std::snprintf(number.data(), number.size(), "%.9g", plot.pixelsPerSecond);
  group.data.emplace_back("pixels-per-second", number.data());
  group.data.emplace_back("unit", std::string(unit.name));
  group.paths.push_back(Line({kLeft, kBottom}, {kRight, kBottom}, PlotColour::kInk));
  for (const double tick : Ticks(time)) {
    const double x = plot.zeroX + tick * plot.pixelsPerSecond;
    if (x < kLeft - 0.5 || x > kRight + 0.5) continue;
    group.paths.push_back(Line({x, kTop}, {x, kBottom}, PlotColour::kGrid, std::abs(tick) > 1e-15));
    group.paths.push_back(Line({x, kBottom}, {x, kBottom + kTickLength}, PlotColour::kInk));
    group.texts.push_back({{x, kBottom + kTickLength + kPlotGlyphHeight},
                           TickNumber(tick / unit.seconds, time.step / unit.seconds),
                           PlotColour::kInk,
                           TextAnchor::kMiddle});
  }
  group.texts.push_back({{(kLeft + kRight) / 2, kBottom + kTickLength + 2.2 * kPlotGlyphHeight},
                         "time after the trigger (" + std::string(unit.name) + ")",
                         PlotColour::kInk,
                         TextAnchor::kMiddle});
  return group;
}

// Dashed lines through every trace where the pulse starts and ends, and a
// double arrow between them on the output with the pulse's length above it.
PlotGroup PulseGroup(const Simulation& simulation, const TimingPlot& plot, double outputTop,
                     double outputBottom) {
  PlotGroup group;
  group.id = "pulse-width";
  if (!simulation.pulseSeconds) {
    group.data.emplace_back("seconds", "none");
    group.texts.push_back({{(kLeft + kRight) / 2, (outputTop + outputBottom) / 2},
                           "no pulse in the simulated time",
                           PlotColour::kInk,
                           TextAnchor::kMiddle});
    return group;
  }
  const double start = simulation.pulseStartSeconds - simulation.triggerSeconds;
  const double end = simulation.pulseEndSeconds - simulation.triggerSeconds;
  std::array<char, 32> number{};
  for (const auto& [name, value] :
       {std::pair{"seconds", *simulation.pulseSeconds}, std::pair{"start-seconds", start},
        std::pair{"end-seconds", end}}) {
    std::snprintf(number.data(), number.size(), "%.9g", value);
    group.data.emplace_back(name, number.data());
  }
  const double x1 = plot.zeroX + start * plot.pixelsPerSecond;
  const double x2 = plot.zeroX + end * plot.pixelsPerSecond;
  const double y = (outputTop + outputBottom) / 2;
  for (const double x : {x1, x2}) {
    group.paths.push_back(Line({x, kTop}, {x, outputBottom}, PlotColour::kInk, true));
  }
  PlotPath marker = Line({x1, y}, {x2, y}, PlotColour::kInk);
  marker.id = "pulse-marker";
  group.paths.push_back(std::move(marker));
  group.paths.push_back(
      Polyline({{x1 + kArrowSize, y - kArrowSize}, {x1, y}, {x1 + kArrowSize, y + kArrowSize}}));
  group.paths.push_back(
      Polyline({{x2 - kArrowSize, y - kArrowSize}, {x2, y}, {x2 - kArrowSize, y + kArrowSize}}));
  // Over the arrow where it fits between the two lines, else beside them.
  std::string label = "pulse " + SecondsText(*simulation.pulseSeconds);
  const double labelWidth = static_cast<double>(label.size()) * kPlotGlyphWidth;
  PlotText text{{(x1 + x2) / 2, y - kArrowSize - 2}, std::move(label)};
  text.anchor = TextAnchor::kMiddle;
  if (x2 - x1 < labelWidth + 2 * kArrowSize) {
    const bool fitsRight = x2 + kArrowSize + labelWidth <= plot.width;
    text.at.x = fitsRight ? x2 + kArrowSize : x1 - kArrowSize;
    text.anchor = fitsRight ? TextAnchor::kStart : TextAnchor::kEnd;
  }
  group.texts.push_back(std::move(text));
  return group;
}

// "NPN 12 V, 1 ms, 2N5089, simulated by ngspice as advised"
std::string Title(const MonostableDesign& design, const Simulation& simulation) {
  constexpr SiStyle kPlain{.significant = 4, .trailingZeros = false};
  const bool pnp = IsPnp(design);
  std::string title = pnp ? "PNP " : "NPN ";
  title += SiText(SignedSupplyVolts(design), "V", kPlain) + ", " +
           SiText(design.pulseSeconds, "s", kPlain) + ", " + design.transistorPart +
           ", simulated by ngspice " +
           (simulation.netlist.asAdvised ? "as advised" : "as computed");
  if (simulation.netlist.worstCaseLeakage) title += ", C1 leaking at its worst";
  return title;
}

}  // namespace

TimingPlot LayOutTimingPlot(const DesignResult& result, const Simulation& simulation) {
  const MonostableDesign& design = result.design;
  TimingPlot plot;
  plot.width = kWidth;
  plot.height = kHeight;
  plot.title = Title(design, simulation);
  const std::vector<double>& seconds = simulation.waves.seconds;
  const double first = seconds.empty() ? 0 : seconds.front() - simulation.triggerSeconds;
  const double last = seconds.empty() ? 1 : seconds.back() - simulation.triggerSeconds;
  plot.pixelsPerSecond = (kRight - kLeft) / std::max(last - first, 1e-15);
  plot.zeroX = kLeft - first * plot.pixelsPerSecond;
  const Scale time = ScaleFor(first, last, 8);
  const TimeUnit unit = TimeUnitFor(std::max(std::abs(first), std::abs(last)));

  PlotGroup heading;
  heading.id = "title";
  heading.texts.push_back({{kLeft, kPlotGlyphHeight + 6}, plot.title});
  plot.groups.push_back(std::move(heading));
  plot.groups.push_back(TimeAxisGroup(plot, time, unit));
  const double panel = (kBottom - kTop - kPanelGap * (kTraces.size() - 1)) / kTraces.size();
  double top = kTop;
  for (const PlottedWave& wave : kTraces) {
    plot.groups.push_back(TraceGroup(wave, simulation, plot, top, top + panel));
    top += panel + kPanelGap;
  }
  const double outputTop = top - panel - kPanelGap;
  plot.groups.push_back(PulseGroup(simulation, plot, outputTop, outputTop + panel));
  return plot;
}

std::string TimingPlotFile(const std::filesystem::path& path, const TimingPlot& plot) {
  return platform::ascii::EqualIgnoringCase(path.extension().string(), ".png")
             ? TimingPlotPng(plot)
             : TimingPlotSvg(plot);
}

}  // namespace kelvoran
