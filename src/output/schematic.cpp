#include "output/schematic.h"

#include <array>
#include <span>
#include <string_view>

namespace kelvoran {

namespace {

enum class Operation { box, fill, point, circle, turtle };

// One call of the drawing program: a canvas operation with its numbers, or a
// turtle string that goes on from wherever the pen stands.
struct DrawStep {
  Operation operation;
  std::array<int, 4> arguments{};
  std::string_view commands{};
};

constexpr DrawStep Box(int x1, int y1, int x2, int y2) {
  return {Operation::box, {x1, y1, x2, y2}};
}
constexpr DrawStep Fill(int x, int y, int paint, int border) {
  return {Operation::fill, {x, y, paint, border}};
}
constexpr DrawStep Point(int x, int y) {
  return {Operation::point, {x, y}};
}
constexpr DrawStep Circle(int x, int y, int radius) {
  return {Operation::circle, {x, y, radius}};
}
constexpr DrawStep Turtle(std::string_view commands) {
  return {Operation::turtle, {}, commands};
}

constexpr int kStrokeColour = 15;
constexpr int kFieldColour = 1;
constexpr int kPanelColour = 0;

constexpr DrawStep kFrameAndPanel[] = {
    Box(1, 16, 638, 463),                      // frame outline
    Fill(2, 18, kFieldColour, kStrokeColour),  // frame inside
    Box(8, 25, 180, 180),                      // component-list panel outline
    Fill(9, 26, kPanelColour, kStrokeColour),  // panel inside
    Point(60, 25),
    Turtle("D155"),  // divider between names and values
};

constexpr DrawStep kBaseSide[] = {
    Circle(500, 210, 20),                 // Q2 body
    Point(490, 200),      Turtle("D20"),  // Q2 base bar
    Point(490, 210),      Turtle("L89"),  // Q2 base lead, to the trigger junction
    Point(401, 210),      Turtle("D50"),  // trigger lead
    Circle(250, 210, 20),                 // Q1 body
    Point(260, 205),      Turtle("H15"),  // Q1 collector leg
    Turtle("U50"),                        // Q1 collector lead
    Turtle("E5"),         Turtle("H10"), Turtle("E10"), Turtle("H10"),
    Turtle("E10"),        Turtle("H10"), Turtle("E5"),  // R1 zigzag
    Turtle("U30"),                                      // R1 top lead, to the rail
    Point(260, 200),      Turtle("D20"),                // Q1 base bar
};

constexpr DrawStep kCollectorSideAndRail[] = {
    Point(490, 205), Turtle("E15"),  // Q2 collector leg
    Turtle("U50"),                   // Q2 collector lead
    Turtle("E5"),    Turtle("H10"), Turtle("E10"), Turtle("H10"),
    Turtle("E10"),   Turtle("H10"), Turtle("E5"),  // R3 zigzag
    Turtle("U30"),                                 // R3 top lead
    Turtle("L260"),                                // supply rail
    Point(245, 50),  Turtle("L20"),                // supply lead, to the supply terminal
    Point(505, 160), Turtle("R50"),                // output lead, to the output terminal
};

constexpr DrawStep kTimingNetwork[] = {
    Point(505, 160), Turtle("L80"), Turtle("G50"), Turtle("L20"),  // Q2 collector to R4
    Turtle("H5"),    Turtle("G10"), Turtle("H10"), Turtle("G10"),
    Turtle("H10"),   Turtle("G10"), Turtle("H5"),  // R4 zigzag
    Turtle("L35"),                                 // R4 lead, to Q1's base bar
    Point(400, 210), Turtle("H50"),                // Q2 base lead to the timing node
    Turtle("U20"),                                 // R2 bottom lead
    Turtle("E5"),    Turtle("H10"), Turtle("E10"), Turtle("H10"),
    Turtle("E10"),   Turtle("H10"), Turtle("E5"),  // R2 zigzag
    Turtle("U29"),                                 // R2 top lead, ending next to the rail
    Point(350, 160), Turtle("L50"),                // C1 right lead
    Point(300, 150), Turtle("D20"),                // C1 right plate
    Point(295, 150), Turtle("D20"),                // C1 left plate
    Point(295, 160), Turtle("L51"),                // C1 left lead, into the dot on Q1's collector
};

constexpr DrawStep kQ2EmitterAndGround[] = {
    Point(490, 215), Turtle("F15"),  // Q2 emitter leg
    Turtle("D40"),                   // Q2 emitter lead
    Point(495, 270), Turtle("R20"),  // Q2 ground, bars of 20, 14 and 8
    Point(498, 275), Turtle("R14"), Point(501, 280), Turtle("R8"),
};

constexpr DrawStep kQ1Emitter[] = {
    Point(260, 215), Turtle("G15"),  // Q1 emitter leg
    Turtle("D40"),                   // Q1 emitter lead
};

constexpr DrawStep kQ1Ground[] = {
    Point(235, 270), Turtle("R20"), Point(238, 275), Turtle("R14"), Point(241, 280), Turtle("R8"),
};

constexpr DrawStep kJunctionsAndTerminals[] = {
    Circle(245, 50, 2),   // rail, R1 and supply lead
    Circle(350, 50, 2),   // rail and R2
    Circle(223, 50, 3),   // supply terminal
    Circle(350, 160, 2),  // timing node
    Circle(245, 160, 2),  // Q1 collector and C1
    Circle(505, 160, 2),  // Q2 collector, R3, output and R4 wire
    Circle(558, 160, 3),  // output terminal
    Circle(401, 210, 2),  // Q2 base, trigger lead and timing diagonal
    Circle(401, 262, 3),  // trigger terminal
};

// NPN: an arrowhead at the outer end of each emitter leg, pointing away from
// the base: a vertical barb and a few pixels filling it up to the circle.
constexpr DrawStep kNpnQ2Arrow[] = {
    Point(505, 230), Turtle("U5"),    Point(504, 228),
    Point(504, 227), Point(503, 229), Point(502, 229),
};
constexpr DrawStep kNpnQ1Arrow[] = {
    Point(245, 230), Turtle("U5"), Point(246, 228), Point(246, 227), Point(248, 229),
};

// PNP: a horizontal barb at the bar end of each emitter leg, which with the
// base bar makes an arrowhead pointing at the base.
constexpr DrawStep kPnpQ2Arrow[] = {Point(490, 215), Turtle("R4")};
constexpr DrawStep kPnpQ1Arrow[] = {Point(260, 215), Turtle("L4")};

struct SchematicForm {
  std::span<const DrawStep> q2Arrow;
  std::span<const DrawStep> q1Arrow;
  std::string_view supplyLabel;
};

constexpr SchematicForm kNpnForm{kNpnQ2Arrow, kNpnQ1Arrow, "+Vcc"};
constexpr SchematicForm kPnpForm{kPnpQ2Arrow, kPnpQ1Arrow, "-Vcc"};

struct Label {
  std::string_view text;  // empty: the supply label of the form
  int row;
  int column;
};

constexpr Label kLabels[] = {
    {"Trigger", 18, 48}, {"", 4, 24},     {"R3", 7, 66}, {"Q2", 15, 66}, {"Q1", 15, 28},
    {"C1", 9, 38},       {"Out", 11, 72}, {"R2", 7, 46}, {"R1", 7, 28},  {"R4", 15, 41},
};

void RunSteps(console::Canvas& canvas, std::span<const DrawStep> steps) {
  for (const DrawStep& step : steps) {
    const auto& [a, b, c, d] = step.arguments;
    switch (step.operation) {
      case Operation::box:
        canvas.DrawBox(a, b, c, d);
        break;
      case Operation::fill:
        canvas.FloodFill(a, b, c, d);
        break;
      case Operation::point:
        canvas.PlotPoint(a, b);
        break;
      case Operation::circle:
        canvas.DrawCircle(a, b, static_cast<float>(c));
        break;
      case Operation::turtle:
        canvas.TurtleDraw(step.commands);
        break;
    }
  }
}

}  // namespace

void DrawSchematic(console::Console& console, const MonostableDesign& design) {
  if (StartOverRequested(design)) return;
  console.SetScreenMode(12);
  console.SetColor(kStrokeColour);

  const SchematicForm& form = design.isPnp == 1 ? kPnpForm : kNpnForm;
  using Steps = std::span<const DrawStep>;
  const Steps program[] = {
      kFrameAndPanel, kBaseSide,  kCollectorSideAndRail, kTimingNetwork, kQ2EmitterAndGround,
      form.q2Arrow,   kQ1Emitter, form.q1Arrow,          kQ1Ground,      kJunctionsAndTerminals};
  for (const Steps steps : program) RunSteps(console.canvas(), steps);

  for (const Label& label : kLabels) {
    console.Locate(label.row, label.column);
    console.PrintLine(label.text.empty() ? form.supplyLabel : label.text);
  }
}

}  // namespace kelvoran
