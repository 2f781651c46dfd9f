#include "kicad/monostable_schematic.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

#include "design/capacitor_kind.h"
#include "design/compute_components.h"
#include "design/design_check.h"
#include "design/finding_kind.h"
#include "design/pulse_range.h"
#include "platform/utf8.h"
#include "quantity_text/shortest_text.h"
#include "quantity_text/si_text.h"
#include "reports/bill_of_materials.h"
#include "reports/resistor_rating.h"
#include "simulation/spice_netlist.h"

namespace kelvoran::kicad {

namespace {

// The parts list names the base remedy's parts RBE and DB; KiCad takes a
// schematic as annotated only where each reference is a letter and a number.
struct ReferenceOnSheet {
  std::string_view listed;
  std::string_view sheet;
};

constexpr std::array<ReferenceOnSheet, 2> kRenamedReferences{{
    {"RBE", "R5"},
    {"DB", "D1"},
}};

std::string SheetReference(std::string_view listed) {
  for (const ReferenceOnSheet& renamed : kRenamedReferences) {
    if (renamed.listed == listed) return std::string(renamed.sheet);
  }
  return std::string(listed);
}

// The field that keeps the program's own name of a part.
constexpr std::string_view kProgramNameField = "Kelvoran name";

// Footprints of KiCad's library. A resistor's body grows with its rating.
struct ResistorFootprint {
  double uptoWatts;
  std::string_view footprint;
};

constexpr std::array<ResistorFootprint, 9> kResistorFootprints{{
    {0.25, "Resistor_THT:R_Axial_DIN0207_L6.3mm_D2.5mm_P10.16mm_Horizontal"},
    {0.5, "Resistor_THT:R_Axial_DIN0309_L9.0mm_D3.2mm_P12.70mm_Horizontal"},
    {1, "Resistor_THT:R_Axial_DIN0414_L11.9mm_D4.5mm_P15.24mm_Horizontal"},
    {2, "Resistor_THT:R_Axial_DIN0617_L17.0mm_D6.0mm_P20.32mm_Horizontal"},
    {3, "Resistor_THT:R_Axial_DIN0918_L18.0mm_D9.0mm_P22.86mm_Horizontal"},
    {5, "Resistor_THT:R_Axial_Power_L20.0mm_W6.4mm_P22.40mm"},
    {10, "Resistor_THT:R_Axial_Power_L38.0mm_W9.0mm_P40.64mm"},
    {25, "Resistor_THT:R_Axial_Power_L50.0mm_W9.0mm_P55.88mm"},
    {50, "Resistor_THT:R_Axial_Power_L75.0mm_W9.0mm_P81.28mm"},
}};

// A film capacitor grows with its value.
struct CapacitorFootprint {
  double uptoFarads;
  std::string_view footprint;
};

// A bipolar electrolytic's can grows with its charge at its rated voltage,
// about as a polarized one's of twice that. KiCad's library has non-polar
// radial footprints up to 18 mm across; larger cans snap in, on footprints
// that mark a + the part does not need. Beyond 40 mm none holds the can.
struct ElectrolyticFootprint {
  double uptoCoulombs;
  std::string_view footprint;
};

constexpr std::array<ElectrolyticFootprint, 12> kElectrolyticFootprints{{
    {200e-6, "Capacitor_THT:C_Radial_D5.0mm_H11.0mm_P2.00mm"},
    {400e-6, "Capacitor_THT:C_Radial_D6.3mm_H11.0mm_P2.50mm"},
    {800e-6, "Capacitor_THT:C_Radial_D8.0mm_H11.5mm_P3.50mm"},
    {3000e-6, "Capacitor_THT:C_Radial_D10.0mm_H20.0mm_P5.00mm"},
    {8000e-6, "Capacitor_THT:C_Radial_D12.5mm_H25.0mm_P5.00mm"},
    {17500e-6, "Capacitor_THT:C_Radial_D16.0mm_H31.5mm_P7.50mm"},
    {31500e-6, "Capacitor_THT:C_Radial_D18.0mm_H35.5mm_P7.50mm"},
    {55000e-6, "Capacitor_THT:CP_Radial_D22.0mm_P10.00mm_SnapIn"},
    {80000e-6, "Capacitor_THT:CP_Radial_D25.0mm_P10.00mm_SnapIn"},
    {125000e-6, "Capacitor_THT:CP_Radial_D30.0mm_P10.00mm_SnapIn"},
    {175000e-6, "Capacitor_THT:CP_Radial_D35.0mm_P10.00mm_SnapIn"},
    {315000e-6, "Capacitor_THT:CP_Radial_D40.0mm_P10.00mm_SnapIn"},
}};

constexpr std::array<CapacitorFootprint, 2> kFilmFootprints{{
    {0.15e-6, "Capacitor_THT:C_Rect_L7.2mm_W2.5mm_P5.00mm_FKS2_FKP2_MKS2_MKP2"},
    {1, "Capacitor_THT:C_Rect_L18.0mm_W6.0mm_P15.00mm_FKS3_FKP3"},
}};
constexpr std::string_view kCeramicFootprint = "Capacitor_THT:C_Disc_D5.0mm_W2.5mm_P5.00mm";
constexpr std::string_view kDiodeFootprint = "Diode_THT:D_DO-35_SOD27_P7.62mm_Horizontal";

// Transistors come in TO-92 with the leads E-B-C, but for the few in a metal
// can, whose leads E-B-C come first too.
struct TransistorPackage {
  std::string_view part;
  std::string_view footprint;
};

constexpr std::string_view kTo92Footprint = "Package_TO_SOT_THT:TO-92_Inline";
constexpr std::array<TransistorPackage, 1> kOtherPackages{{
    {"2N918", "Package_TO_SOT_THT:TO-72-4"},
}};

std::string_view TransistorFootprint(std::string_view part) {
  for (const TransistorPackage& package : kOtherPackages) {
    if (package.part == part) return package.footprint;
  }
  return kTo92Footprint;
}

template <typename Row, std::size_t N>
std::string_view Fitting(const std::array<Row, N>& rows, double value, double Row::*upto) {
  for (const Row& row : rows) {
    if (value <= row.*upto) return row.footprint;
  }
  return rows.back().footprint;
}

// C1's footprint, for the kind the parts list names; none for an
// electrolytic no footprint of the library holds.
std::string CapacitorFootprintOf(const CapacitorKind& kind, double farads,
                                 std::optional<double> ratedVolts) {
  if (kind.electrolytic) {
    if (!ratedVolts) return {};
    const double coulombs = farads * *ratedVolts;
    for (const ElectrolyticFootprint& row : kElectrolyticFootprints) {
      if (coulombs <= row.uptoCoulombs) return std::string(row.footprint);
    }
    return {};
  }
  if (kind.name.find("ceramic") != std::string_view::npos) return std::string(kCeramicFootprint);
  return std::string(Fitting(kFilmFootprints, farads, &CapacitorFootprint::uptoFarads));
}

// The pin order SPICE gives a part, where the symbol's differs: collector,
// base, emitter for a transistor whose leads are E-B-C; anode, cathode for a
// diode whose pin 1 is the cathode.
constexpr std::string_view kTransistorNodes = "3 2 1";
constexpr std::string_view kDiodeNodes = "2 1";

// Text that goes on the sheet as the screen writes it.
std::string Shown(std::string_view cp437) {
  return platform::Cp437ToUtf8(cp437);
}

class SheetBuilder {
 public:
  std::size_t Place(Symbol symbol, SheetPoint at, int angle = 0, bool mirrored = false) {
    PlacedSymbol placed;
    placed.symbol = symbol;
    placed.at = at;
    placed.angle = angle;
    placed.mirrored = mirrored;
    placed.value = std::string(DrawingOf(symbol).name);
    sheet_.symbols.push_back(std::move(placed));
    return sheet_.symbols.size() - 1;
  }

  PlacedSymbol& operator[](std::size_t index) { return sheet_.symbols[index]; }
  SheetPoint Pin(std::size_t index, std::string_view pin) const {
    return PinPosition(sheet_.symbols[index], pin);
  }

  // A power symbol, numbered as KiCad numbers them ("#PWR01"); its pin is
  // where it stands.
  std::size_t Power(Symbol symbol, SheetPoint at, int angle = 0) {
    const std::size_t index = Place(symbol, at, angle);
    const bool flag = symbol == Symbol::kPowerFlag;
    int& count = flag ? flags_ : powers_;
    std::array<char, 16> reference{};
    std::snprintf(reference.data(), reference.size(), "%s%02d", flag ? "#FLG" : "#PWR", ++count);
    PlacedSymbol& placed = sheet_.symbols[index];
    placed.reference = reference.data();
    // The name of the rail stands where the library puts it.
    const SymbolPoint value = DrawingOf(symbol).valueAt;
    placed.fieldsAt = {at.x + (angle == 180 ? -value.x : value.x),
                       at.y + (angle == 180 ? value.y : -value.y)};
    placed.fieldAlign = FieldAlign::kCentre;
    return index;
  }

  // Straight wires through the points, each across or down the sheet.
  void Route(std::initializer_list<SheetPoint> points) {
    const SheetPoint* previous = nullptr;
    for (const SheetPoint& point : points) {
      if (previous != nullptr) {
        if (previous->x != point.x && previous->y != point.y) {
          throw std::logic_error("a wire must run across or down the sheet");
        }
        sheet_.wires.push_back({*previous, point});
      }
      previous = &point;
    }
  }

  void Label(std::string text, SheetPoint at, int angle, LabelShape shape) {
    sheet_.labels.push_back({std::move(text), at, angle, shape});
  }
  void Note(std::string text, SheetPoint at) { sheet_.notes.push_back({std::move(text), at}); }
  Sheet& sheet() { return sheet_; }

 private:
  Sheet sheet_;
  int powers_ = 0;
  int flags_ = 0;
};

struct Spice {
  std::string_view primitive;
  std::string model;
  std::string_view nodeSequence;  // empty where the symbol's order is SPICE's
};

void AddFields(PlacedSymbol& placed, const CircuitPart* part, std::string_view programName,
               const Spice& spice, bool ratingShown) {
  if (part != nullptr) {
    if (!part->tolerance.empty()) placed.fields.push_back({"Tolerance", part->tolerance, false});
    placed.fields.push_back({"Rating", part->rating, ratingShown});
  }
  placed.fields.push_back({std::string(kProgramNameField), std::string(programName), false});
  placed.fields.push_back({"Spice_Primitive", std::string(spice.primitive), false});
  placed.fields.push_back({"Spice_Model", spice.model, false});
  if (!spice.nodeSequence.empty()) {
    placed.fields.push_back({"Spice_Node_Sequence", std::string(spice.nodeSequence), false});
  }
  placed.fields.push_back({"Spice_Netlist_Enabled", "Y", false});
}

const CircuitPart& PartNamed(const std::vector<CircuitPart>& parts, std::string_view reference) {
  const auto part = std::ranges::find(parts, reference, &CircuitPart::reference);
  if (part == parts.end()) {
    throw std::logic_error("the parts list has no " + std::string(reference));
  }
  return *part;
}

// A part of the circuit: its symbol at its place, with the parts list's
// value and ratings, and the field lines starting at `fieldsAt`.
std::size_t PlacePart(SheetBuilder& builder, const std::vector<CircuitPart>& parts,
                      std::string_view listed, Symbol symbol, SheetPoint at, int angle,
                      bool mirrored, std::string footprint, const Spice& spice, SheetPoint fieldsAt,
                      FieldAlign align, bool ratingShown = true) {
  const CircuitPart& part = PartNamed(parts, listed);
  const std::size_t index = builder.Place(symbol, at, angle, mirrored);
  PlacedSymbol& placed = builder[index];
  placed.reference = SheetReference(listed);
  placed.value = part.part;
  placed.footprint = std::move(footprint);
  placed.fieldsAt = fieldsAt;
  placed.fieldAlign = align;
  AddFields(placed, &part, listed, spice, ratingShown);
  return index;
}

std::string ResistorFootprintOf(const DesignCheck& check, std::string_view listed) {
  const std::optional<double> watts = RatedWatts(check, listed);
  return std::string(watts ? Fitting(kResistorFootprints, *watts, &ResistorFootprint::uptoWatts)
                           : kResistorFootprints.back().footprint);
}

// "NPN, supply 12 V, pulse 1 ms, 5 % resistors (E24)"; a long pulse in
// seconds, as the screen and the band's line give it, not in ks.
std::string InputsLine(const MonostableDesign& design) {
  const bool pnp = IsPnp(design);
  const ToleranceSeries& series = SeriesFor(design.tolerancePercent);
  return std::string(pnp ? "PNP" : "NPN") + ", supply " +
         SiText(SignedSupplyVolts(design), "V", {.significant = 4, .trailingZeros = false}) +
         ", pulse " +
         SiText(design.pulseSeconds, "s",
                {.significant = 4, .trailingZeros = false, .largestExponent = 0}) +
         ", " + ShortestText(series.tolerancePercent) + " % resistors (" +
         std::string(series.name) + ")";
}

TitleBlock TitleOf(const MonostableDesign& design, const DesignCheck& check, bool asAdvised,
                   std::string_view generator) {
  TitleBlock title;
  title.title = std::string(IsPnp(design) ? "PNP" : "NPN") + " monostable multivibrator";
  // The lines the title block shows, top first.
  std::vector<std::string> shown{InputsLine(design)};
  if (asAdvised) {
    shown.push_back(Shown(ExpectedPulseLine(check)));
    for (const Finding& note : check.notes()) {
      if (note.kind == FindingKind::kPulseBand || note.kind == FindingKind::kNoPulseBand) {
        shown.push_back(Shown(FindingLine(check, note)));
      }
    }
    shown.emplace_back(check.advice.baseRemedy()
                           ? "Built as the design check advises, with its base remedy"
                           : "Built as the design check advises");
  } else {
    shown.emplace_back("Exactly as computed, without the design check's advice");
  }
  // KiCad's page shows comments 1 to 4, the first at the bottom.
  constexpr std::size_t kShownComments = 4;
  title.comments.assign(kShownComments, "");
  for (std::size_t line = 0; line < shown.size() && line < kShownComments; ++line) {
    title.comments[shown.size() - 1 - line] = shown[line];
  }
  title.comments.push_back("Made by " + std::string(generator));
  return title;
}

// The sheet's places, in mils. The circuit stands as the design screen draws
// it: the rail along the top, Q1 at the left, Q2 at the right, the timing
// node between them with the trigger below.
constexpr int kRail = 1000;
constexpr int kResistorRow = 1600;
constexpr int kCapacitorRow = 2200;
constexpr int kCrossRow = 2500;
constexpr int kBaseRow = 3000;
constexpr int kTriggerRow = 3400;
constexpr int kGroundRow = 3500;
constexpr int kQ1Column = 2000;
constexpr int kMiddleColumn = 3300;  // C1 and R4
constexpr int kTimingColumn = 4600;
constexpr int kCrossColumn = 5400;
constexpr int kQ2BaseColumn = 5900;
constexpr int kBaseDiodeColumn = 6250;
constexpr int kBaseResistorColumn = 6700;
constexpr int kQ2Column = 7200;
// The simulation's parts stand in a row below the circuit, the directives
// below them.
constexpr int kSimulationNoteRow = 4500;
constexpr int kSourceRow = 5200;
constexpr int kSupplyColumn = 1500;
constexpr int kTriggerLabelColumn = 3000;
constexpr int kTriggerSourceColumn = 3800;
constexpr SheetPoint kDirectivesAt{600, 7500};  // the last line: a text grows upwards

}  // namespace

Sheet MonostableSheet(const DesignResult& result, bool asAdvised, std::string_view generator) {
  const MonostableDesign& design = result.design;
  const DesignCheck& check = result.check;
  const std::vector<CircuitPart> parts = CircuitParts(result, asAdvised);
  const bool pnp = IsPnp(design);
  const bool remedy = asAdvised && check.advice.baseRemedy();
  const std::string_view transistor =
      asAdvised ? check.advice.transistorPart : std::string_view(design.transistorPart);
  const Symbol rail = pnp ? Symbol::kNegativeRail : Symbol::kPositiveRail;
  const Symbol transistorSymbol = pnp ? Symbol::kPnpTransistor : Symbol::kNpnTransistor;

  SheetBuilder sheet;
  sheet.sheet().titleBlock = TitleOf(design, check, asAdvised, generator);

  // The rail and the three resistors that hang from it.
  sheet.Power(rail, {1500, kRail});
  sheet.Route({{1500, kRail}, {kQ1Column, kRail}, {kTimingColumn, kRail}, {kQ2Column, kRail}});
  const auto resistor = [&](std::string_view listed, int column, double ohms) {
    const std::size_t index =
        PlacePart(sheet, parts, listed, Symbol::kResistor, {column, kResistorRow}, 0, false,
                  ResistorFootprintOf(check, listed), {"R", SpiceNumber(ohms), {}},
                  {column + 100, kResistorRow - 100}, FieldAlign::kLeft);
    sheet.Route({{column, kRail}, sheet.Pin(index, "1")});
    return index;
  };
  const std::size_t r1 = resistor("R1", kQ1Column, design.standardCollectorResistor);
  const std::size_t r2 = resistor("R2", kTimingColumn, design.standardTimingResistor);
  const std::size_t r3 = resistor("R3", kQ2Column, design.standardCollectorResistor);

  // Q1, its base towards the middle, and Q2.
  // Each transistor simulates with its junctions breaking down, as in the
  // netlist, through a subcircuit the directives hold.
  const std::string transistorModel = TransistorWithBreakdownName(transistor);
  const std::size_t q1 = PlacePart(
      sheet, parts, "Q1", transistorSymbol, {kQ1Column + 100, kBaseRow}, 0, true,
      std::string(TransistorFootprint(transistor)), {"X", transistorModel, kTransistorNodes},
      {kQ1Column - 150, kBaseRow - 100}, FieldAlign::kRight);
  const std::size_t q2 = PlacePart(
      sheet, parts, "Q2", transistorSymbol, {kQ2Column - 100, kBaseRow}, 0, false,
      std::string(TransistorFootprint(transistor)), {"X", transistorModel, kTransistorNodes},
      {kQ2Column + 150, kBaseRow - 100}, FieldAlign::kLeft);

  // C1 from Q1's collector to the timing node; a polarized one's positive
  // end would go to the collector in the NPN form, to the timing node in PNP.
  const CapacitorKind& c1Kind = check.capacitor();
  const bool polarized = c1Kind.polarized;
  const std::size_t capacitor =
      PlacePart(sheet, parts, "C1", polarized ? Symbol::kPolarizedCapacitor : Symbol::kCapacitor,
                {kMiddleColumn, kCapacitorRow}, pnp ? 270 : 90, false,
                CapacitorFootprintOf(c1Kind, design.timingCapacitor, CapacitorRatedVolts(check)),
                {"C", SpiceNumber(design.timingCapacitor), {}},
                {kMiddleColumn, kCapacitorRow + 200}, FieldAlign::kCentre);
  const SheetPoint c1ToCollector = sheet.Pin(capacitor, pnp ? "2" : "1");
  const SheetPoint c1ToTiming = sheet.Pin(capacitor, pnp ? "1" : "2");
  sheet.Route({sheet.Pin(r1, "2"), {kQ1Column, kCapacitorRow}, sheet.Pin(q1, "3")});
  sheet.Route({{kQ1Column, kCapacitorRow}, c1ToCollector});
  sheet.Route({c1ToTiming, {kTimingColumn, kCapacitorRow}});

  // R4 from Q2's collector to Q1's base, crossing the timing node's wire.
  const std::size_t r4 = PlacePart(sheet, parts, "R4", Symbol::kResistor, {kMiddleColumn, kBaseRow},
                                   90, false, ResistorFootprintOf(check, "R4"),
                                   {"R", SpiceNumber(design.standardCollectorResistor), {}},
                                   {kMiddleColumn, kBaseRow + 150}, FieldAlign::kCentre);
  sheet.Route({sheet.Pin(q1, "2"), sheet.Pin(r4, "1")});
  sheet.Route({sheet.Pin(r4, "2"),
               {kCrossColumn, kBaseRow},
               {kCrossColumn, kCrossRow},
               {kQ2Column, kCrossRow}});
  sheet.Route(
      {sheet.Pin(r3, "2"), {kQ2Column, kCapacitorRow}, {kQ2Column, kCrossRow}, sheet.Pin(q2, "3")});
  sheet.Route({{kQ2Column, kCapacitorRow}, {kQ2Column + 500, kCapacitorRow}});
  sheet.Label("Out", {kQ2Column + 500, kCapacitorRow}, 0, LabelShape::kOutput);

  // The timing node: down from R2 past C1 to the trigger, and across to
  // Q2's base, through the base diode where it is advised.
  sheet.Route({sheet.Pin(r2, "2"),
               {kTimingColumn, kCapacitorRow},
               {kTimingColumn, kTriggerRow},
               {kTimingColumn, kTriggerRow + 500}});
  sheet.Label("Trigger", {kTimingColumn, kTriggerRow + 500}, 180, LabelShape::kInput);
  sheet.Route(
      {{kTimingColumn, kTriggerRow}, {kQ2BaseColumn, kTriggerRow}, {kQ2BaseColumn, kBaseRow}});
  const SheetPoint q2Base = sheet.Pin(q2, "2");
  if (remedy) {
    // The diode's anode towards the timing node in the NPN form.
    const std::size_t diode = PlacePart(
        sheet, parts, "DB", Symbol::kDiode, {kBaseDiodeColumn, kBaseRow}, pnp ? 180 : 0, false,
        std::string(kDiodeFootprint), {"D", std::string(kDiodeModelName), kDiodeNodes},
        {kBaseDiodeColumn, kBaseRow - 250}, FieldAlign::kCentre, false);
    const SheetPoint towardsTiming = sheet.Pin(diode, pnp ? "1" : "2");
    const SheetPoint towardsBase = sheet.Pin(diode, pnp ? "2" : "1");
    sheet.Route({{kQ2BaseColumn, kBaseRow}, towardsTiming});
    const std::size_t rbe = PlacePart(
        sheet, parts, "RBE", Symbol::kResistor, {kBaseResistorColumn, kBaseRow + 450}, 0, false,
        ResistorFootprintOf(check, "RBE"), {"R", SpiceNumber(check.advice.baseEmitterOhms), {}},
        {kBaseResistorColumn - 100, kBaseRow + 350}, FieldAlign::kRight);
    sheet.Route({towardsBase, {kBaseResistorColumn, kBaseRow}, q2Base});
    sheet.Route({{kBaseResistorColumn, kBaseRow}, sheet.Pin(rbe, "1")});
    sheet.Route({sheet.Pin(rbe, "2"), {kBaseResistorColumn, kBaseRow + 800}});
    sheet.Power(Symbol::kGround, {kBaseResistorColumn, kBaseRow + 800});
  } else {
    sheet.Route({{kQ2BaseColumn, kBaseRow}, q2Base});
  }

  // The emitters to ground.
  for (std::size_t transistorIndex : {q1, q2}) {
    const SheetPoint emitter = sheet.Pin(transistorIndex, "1");
    sheet.Route({emitter, {emitter.x, kGroundRow}});
    sheet.Power(Symbol::kGround, {emitter.x, kGroundRow});
  }

  // For the simulation only: the supply, with the flags that tell the rules
  // check the rail and ground are driven, and the trigger through a
  // steering diode, as the netlist has them.
  sheet.Note("For the simulation only: no parts to buy or place", {1000, kSimulationNoteRow});
  const auto simulationPart = [&](Symbol symbol, std::string reference,
                                  std::string_view programName, SheetPoint at, int angle,
                                  const Spice& spice) {
    const std::size_t index = sheet.Place(symbol, at, angle);
    PlacedSymbol& placed = sheet[index];
    placed.reference = std::move(reference);
    placed.value = spice.model;
    placed.simulationOnly = true;
    placed.fieldsAt = {at.x + 200, at.y - 50};
    AddFields(placed, nullptr, programName, spice, false);
    return index;
  };
  const std::size_t supply =
      simulationPart(Symbol::kVoltageSource, "V1", "VCC", {kSupplyColumn, kSourceRow}, 0,
                     {"V", SupplySourceValue(design), {}});
  const SheetPoint railAt{kSupplyColumn, kSourceRow - 400};
  const SheetPoint groundAt{kSupplyColumn, kSourceRow + 500};
  const SheetPoint railFlag{kSupplyColumn + 400, railAt.y};
  const SheetPoint groundFlag{kSupplyColumn + 400, groundAt.y};
  sheet.Power(rail, railAt);
  sheet.Route({railFlag, railAt, sheet.Pin(supply, "1")});
  sheet.Power(Symbol::kPowerFlag, railFlag);
  sheet.Route({sheet.Pin(supply, "2"), groundAt, groundFlag});
  sheet.Power(Symbol::kGround, groundAt);
  sheet.Power(Symbol::kPowerFlag, groundFlag, 180);

  const int triggerRow = kSourceRow - 200;
  sheet.Label("Trigger", {kTriggerLabelColumn, triggerRow}, 180, LabelShape::kInput);
  // The steering diode's anode at the timing node in the NPN form.
  const std::size_t steering =
      simulationPart(Symbol::kDiode, "D2", "DT", {kTriggerLabelColumn + 350, triggerRow},
                     pnp ? 180 : 0, {"D", std::string(kDiodeModelName), kDiodeNodes});
  sheet[steering].value = std::string(kDiodeModelName);
  sheet[steering].fieldsAt = {kTriggerLabelColumn + 350, triggerRow - 250};
  sheet[steering].fieldAlign = FieldAlign::kCentre;
  const std::size_t trigger =
      simulationPart(Symbol::kVoltageSource, "V2", "VT", {kTriggerSourceColumn, kSourceRow}, 0,
                     {"V", TriggerSourceValue(design), {}});
  sheet.Route({{kTriggerLabelColumn, triggerRow}, sheet.Pin(steering, pnp ? "1" : "2")});
  sheet.Route({sheet.Pin(steering, pnp ? "2" : "1"), sheet.Pin(trigger, "1")});
  sheet.Route({sheet.Pin(trigger, "2"), {kTriggerSourceColumn, groundAt.y}});
  sheet.Power(Symbol::kGround, {kTriggerSourceColumn, groundAt.y});

  sheet.Note(TransistorWithBreakdown(transistor, pnp) + ModelCards(transistor, pnp) +
                 PulseAnalysis(design, "Out"),
             kDirectivesAt);
  return std::move(sheet.sheet());
}

std::string MonostableSchematic(const DesignResult& result, bool asAdvised,
                                std::string_view generator) {
  const MonostableDesign& design = result.design;
  std::string seed = std::string(design.designType) + " " + ShortestText(design.supplyVolts) + " " +
                     ShortestText(design.pulseSeconds) + " " +
                     ShortestText(design.tolerancePercent) + (asAdvised ? " advised" : " computed");
  return SchematicFile(MonostableSheet(result, asAdvised, generator), seed);
}

std::optional<std::string> LibraryTableWithOurs(const std::optional<std::string>& existing) {
  if (!existing) return LibraryTableFile();
  const std::string& table = *existing;
  const std::size_t opening = table.find_first_not_of(" \t\r\n");
  const std::size_t closing = table.find_last_not_of(" \t\r\n");
  if (opening == std::string::npos ||
      std::string_view(table).substr(opening).rfind("(sym_lib_table", 0) != 0 ||
      table[closing] != ')') {
    throw std::invalid_argument("it is no symbol library table");
  }
  const std::string ours = "(name \"" + std::string(kLibraryName) + "\")";
  if (table.find(ours) != std::string::npos) return std::nullopt;
  std::string updated = table.substr(0, closing);
  if (!updated.ends_with('\n')) updated += '\n';
  return updated.append("  ")
      .append(LibraryTableEntry())
      .append("\n")
      .append(table.substr(closing));
}

}  // namespace kelvoran::kicad
