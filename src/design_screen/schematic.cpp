#include "design_screen/schematic.h"

#include <array>
#include <span>
#include <string_view>

namespace kelvoran {

namespace {

enum class Operation { kBox, kFill, kPoint, kCircle, kPen, kArrowhead };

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
    {kBox, {1, 16, 638, 463}},     // frame outline
    {kFill, {2, 18, 1, 15}},       // frame inside blue
    {kBox, {8, 25, 180, 180}},     // component-list panel outline
    {kFill, {9, 26, 0, 15}},       // panel inside black
    {kPoint, {60, 25}, {"D155"}},  // divider between names and values
};

constexpr DrawStep kBaseSide[] = {
    {kCircle, {500, 210, 20}},      // Q2 body
    {kPoint, {490, 200}, {"D20"}},  // Q2 base bar
    {kPoint, {490, 210}, {"L89"}},  // Q2 base lead, to the trigger junction
    {kPoint, {401, 210}, {"D50"}},  // trigger lead
    {kCircle, {250, 210, 20}},      // Q1 body
    {kPoint, {260, 205}, {"H15"}},  // Q1 collector leg
    {kPen, {}, {"U50"}},            // Q1 collector lead
    {kPen, {}, {"E5", "H10", "E10", "H10", "E10", "H10", "E5"}},  // R1 zigzag
    {kPen, {}, {"U30"}},                                          // R1 top lead, to the rail
    {kPoint, {260, 200}, {"D20"}},                                // Q1 base bar
};

constexpr DrawStep kCollectorSideAndRail[] = {
    {kPoint, {490, 205}, {"E15"}},                                // Q2 collector leg
    {kPen, {}, {"U50"}},                                          // Q2 collector lead
    {kPen, {}, {"E5", "H10", "E10", "H10", "E10", "H10", "E5"}},  // R3 zigzag
    {kPen, {}, {"U30"}},                                          // R3 top lead
    {kPen, {}, {"L260"}},                                         // supply rail
    {kPoint, {245, 50}, {"L20"}},   // supply lead, to the supply terminal
    {kPoint, {505, 160}, {"R50"}},  // output lead, to the output terminal
};

constexpr DrawStep kTimingNetwork[] = {
    {kPoint, {505, 160}, {"L80", "G50", "L20"}},                  // wire from Q2's collector to R4
    {kPen, {}, {"H5", "G10", "H10", "G10", "H10", "G10", "H5"}},  // R4 zigzag
    {kPen, {}, {"L35"}},                                          // R4 lead, to Q1's base bar
    {kPoint, {400, 210}, {"H50"}},  // Q2's base lead to the timing node
    {kPen, {}, {"U20"}},            // R2 bottom lead
    {kPen, {}, {"E5", "H10", "E10", "H10", "E10", "H10", "E5"}},  // R2 zigzag
    {kPen, {}, {"U29"}},            // R2 top lead, ending next to the rail
    {kPoint, {350, 160}, {"L50"}},  // C1 right lead
    {kPoint, {300, 150}, {"D20"}},  // C1 right plate
    {kPoint, {295, 150}, {"D20"}},  // C1 left plate
    {kPoint, {295, 160}, {"L51"}},  // C1 left lead, into Q1's collector dot
};

constexpr DrawStep kQ2EmitterAndGround[] = {
    {kPoint, {490, 215}, {"F15"}},  // Q2 emitter leg
    {kPen, {}, {"D40"}},            // Q2 emitter lead
    {kPoint, {495, 270}, {"R20"}},  // Q2 ground, bar 1
    {kPoint, {498, 275}, {"R14"}},  // bar 2
    {kPoint, {501, 280}, {"R8"}},   // bar 3
};

constexpr DrawStep kQ1Emitter[] = {
    {kPoint, {260, 215}, {"G15"}},  // Q1 emitter leg
    {kPen, {}, {"D40"}},            // Q1 emitter lead
};

constexpr DrawStep kQ1Ground[] = {
    {kPoint, {235, 270}, {"R20"}},  // Q1 ground, bar 1
    {kPoint, {238, 275}, {"R14"}},  // bar 2
    {kPoint, {241, 280}, {"R8"}},   // bar 3
};

constexpr DrawStep kJunctionsAndTerminals[] = {
    {kCircle, {245, 50, 2}},   // rail, R1 and supply lead
    {kCircle, {350, 50, 2}},   // rail and R2
    {kCircle, {223, 50, 3}},   // supply terminal
    {kCircle, {350, 160, 2}},  // timing node: R2, C1 and the diagonal to Q2's base
    {kCircle, {245, 160, 2}},  // Q1 collector and C1
    {kCircle, {505, 160, 2}},  // Q2 collector, R3, output lead and the wire to R4
    {kCircle, {558, 160, 3}},  // output terminal
    {kCircle, {401, 210, 2}},  // Q2 base lead, trigger lead and the diagonal
    {kCircle, {401, 262, 3}},  // trigger terminal
};

// NPN: an arrowhead at the outer end of each emitter leg, pointing away from
// the base: a vertical barb, and single pixels filling it up to the circle.
// Each arrowhead is marked for terminals that show the screen in character
// cells, whose dots lose it, and with it the difference between the forms.
constexpr auto kDownRight = static_cast<int>(platform::ArrowDirection::kDownRight);
constexpr auto kDownLeft = static_cast<int>(platform::ArrowDirection::kDownLeft);
constexpr auto kUpLeft = static_cast<int>(platform::ArrowDirection::kUpLeft);
constexpr auto kUpRight = static_cast<int>(platform::ArrowDirection::kUpRight);

constexpr DrawStep kNpnQ2Arrow[] = {
    {kPoint, {505, 230}, {"U5"}},  // barb
    {kPoint, {504, 228}},          // filling pixels
    {kPoint, {504, 227}},         {kPoint, {503, 229}},
    {kPoint, {502, 229}},         {kArrowhead, {505, 230, kDownRight}},
};
constexpr DrawStep kNpnQ1Arrow[] = {
    {kPoint, {245, 230}, {"U5"}},  // barb
    {kPoint, {246, 228}},          // filling pixels
    {kPoint, {246, 227}},         {kPoint, {248, 229}}, {kArrowhead, {245, 230, kDownLeft}},
};

// PNP: a horizontal barb at the bar end of each emitter leg, which with the
// base bar makes an arrowhead pointing at the base.
constexpr DrawStep kPnpQ2Arrow[] = {{kPoint, {490, 215}, {"R4"}},
                                    {kArrowhead, {490, 215, kUpLeft}}};
constexpr DrawStep kPnpQ1Arrow[] = {{kPoint, {260, 215}, {"L4"}},
                                    {kArrowhead, {260, 215, kUpRight}}};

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
      case kBox:
        canvas.DrawBox(a, b, c, d);
        break;
      case kFill:
        canvas.FloodFill(a, b, c, d);
        break;
      case kPoint:
        canvas.PlotPoint(a, b);
        break;
      case kCircle:
        canvas.DrawCircle(a, b, static_cast<float>(c));
        break;
      case kPen:
        break;
      case kArrowhead:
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

  const SchematicForm& form = IsPnp(design) ? kPnpForm : kNpnForm;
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
