#include "design_screen/schematic.h"

#include <array>
#include <span>
#include <string_view>

namespace kelvoran {

namespace {

enum class Operation { box, fill, point, circle, pen, arrowhead };

// One row of the drawing program: a canvas call with its numbers (none for
// `pen`, which draws from wherever the pen stands; for `arrowhead` the point
// and its ArrowDirection, which draws nothing), then each of the turtle
// strings in its own TurtleDraw call.
struct DrawStep {
  Operation operation;
  std::array<int, 4> arguments{};
  std::array<std::string_view, 7> turtle{};
};

using enum Operation;

constexpr DrawStep kFrameAndPanel[] = {
    {box, {1, 16, 638, 463}},     // frame outline
    {fill, {2, 18, 1, 15}},       // frame inside blue
    {box, {8, 25, 180, 180}},     // component-list panel outline
    {fill, {9, 26, 0, 15}},       // panel inside black
    {point, {60, 25}, {"D155"}},  // divider between names and values
};

constexpr DrawStep kBaseSide[] = {
    {circle, {500, 210, 20}},      // Q2 body
    {point, {490, 200}, {"D20"}},  // Q2 base bar
    {point, {490, 210}, {"L89"}},  // Q2 base lead, to the trigger junction
    {point, {401, 210}, {"D50"}},  // trigger lead
    {circle, {250, 210, 20}},      // Q1 body
    {point, {260, 205}, {"H15"}},  // Q1 collector leg
    {pen, {}, {"U50"}},            // Q1 collector lead
    {pen, {}, {"E5", "H10", "E10", "H10", "E10", "H10", "E5"}},  // R1 zigzag
    {pen, {}, {"U30"}},                                          // R1 top lead, to the rail
    {point, {260, 200}, {"D20"}},                                // Q1 base bar
};

constexpr DrawStep kCollectorSideAndRail[] = {
    {point, {490, 205}, {"E15"}},                                // Q2 collector leg
    {pen, {}, {"U50"}},                                          // Q2 collector lead
    {pen, {}, {"E5", "H10", "E10", "H10", "E10", "H10", "E5"}},  // R3 zigzag
    {pen, {}, {"U30"}},                                          // R3 top lead
    {pen, {}, {"L260"}},                                         // supply rail
    {point, {245, 50}, {"L20"}},   // supply lead, to the supply terminal
    {point, {505, 160}, {"R50"}},  // output lead, to the output terminal
};

constexpr DrawStep kTimingNetwork[] = {
    {point, {505, 160}, {"L80", "G50", "L20"}},                  // wire from Q2's collector to R4
    {pen, {}, {"H5", "G10", "H10", "G10", "H10", "G10", "H5"}},  // R4 zigzag
    {pen, {}, {"L35"}},                                          // R4 lead, to Q1's base bar
    {point, {400, 210}, {"H50"}},  // Q2's base lead to the timing node
    {pen, {}, {"U20"}},            // R2 bottom lead
    {pen, {}, {"E5", "H10", "E10", "H10", "E10", "H10", "E5"}},  // R2 zigzag
    {pen, {}, {"U29"}},            // R2 top lead, ending next to the rail
    {point, {350, 160}, {"L50"}},  // C1 right lead
    {point, {300, 150}, {"D20"}},  // C1 right plate
    {point, {295, 150}, {"D20"}},  // C1 left plate
    {point, {295, 160}, {"L51"}},  // C1 left lead, into Q1's collector dot
};

constexpr DrawStep kQ2EmitterAndGround[] = {
    {point, {490, 215}, {"F15"}},  // Q2 emitter leg
    {pen, {}, {"D40"}},            // Q2 emitter lead
    {point, {495, 270}, {"R20"}},  // Q2 ground, bar 1
    {point, {498, 275}, {"R14"}},  // bar 2
    {point, {501, 280}, {"R8"}},   // bar 3
};

constexpr DrawStep kQ1Emitter[] = {
    {point, {260, 215}, {"G15"}},  // Q1 emitter leg
    {pen, {}, {"D40"}},            // Q1 emitter lead
};

constexpr DrawStep kQ1Ground[] = {
    {point, {235, 270}, {"R20"}},  // Q1 ground, bar 1
    {point, {238, 275}, {"R14"}},  // bar 2
    {point, {241, 280}, {"R8"}},   // bar 3
};

constexpr DrawStep kJunctionsAndTerminals[] = {
    {circle, {245, 50, 2}},   // rail, R1 and supply lead
    {circle, {350, 50, 2}},   // rail and R2
    {circle, {223, 50, 3}},   // supply terminal
    {circle, {350, 160, 2}},  // timing node: R2, C1 and the diagonal to Q2's base
    {circle, {245, 160, 2}},  // Q1 collector and C1
    {circle, {505, 160, 2}},  // Q2 collector, R3, output lead and the wire to R4
    {circle, {558, 160, 3}},  // output terminal
    {circle, {401, 210, 2}},  // Q2 base lead, trigger lead and the diagonal
    {circle, {401, 262, 3}},  // trigger terminal
};

// NPN: an arrowhead at the outer end of each emitter leg, pointing away from
// the base: a vertical barb, and single pixels filling it up to the circle.
// Each arrowhead is marked for terminals that show the screen in character
// cells, whose dots lose it, and with it the difference between the forms.
constexpr auto kDownRight = static_cast<int>(platform::ArrowDirection::downRight);
constexpr auto kDownLeft = static_cast<int>(platform::ArrowDirection::downLeft);
constexpr auto kUpLeft = static_cast<int>(platform::ArrowDirection::upLeft);
constexpr auto kUpRight = static_cast<int>(platform::ArrowDirection::upRight);

constexpr DrawStep kNpnQ2Arrow[] = {
    {point, {505, 230}, {"U5"}},  // barb
    {point, {504, 228}},          // filling pixels
    {point, {504, 227}},         {point, {503, 229}},
    {point, {502, 229}},         {arrowhead, {505, 230, kDownRight}},
};
constexpr DrawStep kNpnQ1Arrow[] = {
    {point, {245, 230}, {"U5"}},  // barb
    {point, {246, 228}},          // filling pixels
    {point, {246, 227}},         {point, {248, 229}}, {arrowhead, {245, 230, kDownLeft}},
};

// PNP: a horizontal barb at the bar end of each emitter leg, which with the
// base bar makes an arrowhead pointing at the base.
constexpr DrawStep kPnpQ2Arrow[] = {{point, {490, 215}, {"R4"}}, {arrowhead, {490, 215, kUpLeft}}};
constexpr DrawStep kPnpQ1Arrow[] = {{point, {260, 215}, {"L4"}}, {arrowhead, {260, 215, kUpRight}}};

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
    {"Trigger", 18, 48},  // under the trigger terminal
    {"", 4, 24},          // left of the supply terminal
    {"R3", 7, 66},        // right of R3
    {"Q2", 15, 66},       // below right of Q2
    {"Q1", 15, 28},       // below left of Q1
    {"C1", 9, 38},        // above C1
    {"Out", 11, 72},      // right of the output terminal
    {"R2", 7, 46},        // right of R2
    {"R1", 7, 28},        // left of R1
    {"R4", 15, 41},       // under R4; the cursor ends on the row below
};

void RunSteps(console::Canvas& canvas, std::span<const DrawStep> steps) {
  for (const DrawStep& step : steps) {
    const auto& [a, b, c, d] = step.arguments;
    switch (step.operation) {
      case box:
        canvas.DrawBox(a, b, c, d);
        break;
      case fill:
        canvas.FloodFill(a, b, c, d);
        break;
      case point:
        canvas.PlotPoint(a, b);
        break;
      case circle:
        canvas.DrawCircle(a, b, static_cast<float>(c));
        break;
      case pen:
        break;
      case arrowhead:
        canvas.MarkArrowhead(a, b, static_cast<platform::ArrowDirection>(c));
        break;
    }
    for (const std::string_view commands : step.turtle) {
      if (!commands.empty()) canvas.TurtleDraw(commands);
    }
  }
}

}  // namespace

void DrawSchematic(console::Console& console, const MonostableDesign& design) {
  if (StartOverRequested(design)) return;
  console.SetScreenMode(console::kGraphicsScreen);
  console.SetColor(console::colour::kWhite);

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
