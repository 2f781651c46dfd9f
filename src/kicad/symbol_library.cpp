#include "kicad/symbol_library.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace kelvoran::kicad {

namespace {

using P = SymbolPoint;

// The drawings' strokes and texts, in mils.
constexpr int kPlateStroke = 20;
constexpr int kTextSize = 50;

// A resistor as a zigzag between its two pins.
constexpr std::array<P, 8> kZigzag{
    {{0, 100}, {40, 83}, {-40, 50}, {40, 17}, {-40, -17}, {40, -50}, {-40, -83}, {0, -100}}};
constexpr std::array<SymbolShape, 1> kResistorShapes{{{ShapeKind::kLine, kZigzag}}};
constexpr std::array<SymbolPin, 2> kTwoPinsUpright{{
    {"1", "~", {0, 150}, 270, 50, PinKind::kPassive},
    {"2", "~", {0, -150}, 90, 50, PinKind::kPassive},
}};

constexpr std::array<P, 2> kUpperPlate{{{-80, 20}, {80, 20}}};
constexpr std::array<P, 2> kLowerPlate{{{-80, -20}, {80, -20}}};
constexpr std::array<SymbolShape, 2> kCapacitorShapes{{
    {ShapeKind::kLine, kUpperPlate, 0, kPlateStroke},
    {ShapeKind::kLine, kLowerPlate, 0, kPlateStroke},
}};
constexpr std::array<SymbolPin, 2> kCapacitorPins{{
    {"1", "~", {0, 150}, 270, 130, PinKind::kPassive},
    {"2", "~", {0, -150}, 90, 130, PinKind::kPassive},
}};

// The positive plate straight, the negative one curved, a plus beside pin 1.
constexpr std::array<P, 2> kPositivePlate{{{-80, 30}, {80, 30}}};
constexpr std::array<P, 5> kNegativePlate{{{-80, -55}, {-40, -36}, {0, -30}, {40, -36}, {80, -55}}};
constexpr std::array<P, 2> kPlusAcross{{{-75, 85}, {-35, 85}}};
constexpr std::array<P, 2> kPlusDown{{{-55, 65}, {-55, 105}}};
constexpr std::array<SymbolShape, 4> kPolarizedShapes{{
    {ShapeKind::kLine, kPositivePlate, 0, kPlateStroke},
    {ShapeKind::kLine, kNegativePlate, 0, kPlateStroke},
    {ShapeKind::kLine, kPlusAcross},
    {ShapeKind::kLine, kPlusDown},
}};
constexpr std::array<SymbolPin, 2> kPolarizedPins{{
    {"1", "+", {0, 150}, 270, 120, PinKind::kPassive},
    {"2", "-", {0, -150}, 90, 120, PinKind::kPassive},
}};

// A transistor with its base on the left, the collector above and the
// emitter below; the pins are numbered as a TO-92 part's leads, E-B-C.
constexpr std::array<P, 1> kTransistorCentre{{{20, 0}}};
constexpr std::array<P, 2> kBaseLead{{{-100, 0}, {-40, 0}}};
constexpr std::array<P, 2> kBaseBar{{{-40, 70}, {-40, -70}}};
constexpr std::array<P, 2> kCollectorLead{{{-40, 25}, {100, 100}}};
constexpr std::array<P, 2> kEmitterLead{{{-40, -25}, {100, -100}}};
// The emitter's arrow: out of the base for NPN, into it for PNP.
constexpr std::array<P, 4> kNpnArrow{{{91, -95}, {60, -58}, {43, -90}, {91, -95}}};
constexpr std::array<P, 4> kPnpArrow{{{-14, -39}, {34, -44}, {17, -76}, {-14, -39}}};
constexpr std::array<SymbolShape, 6> kNpnShapes{{
    {ShapeKind::kCircle, kTransistorCentre, 125},
    {ShapeKind::kLine, kBaseLead},
    {ShapeKind::kLine, kBaseBar},
    {ShapeKind::kLine, kCollectorLead},
    {ShapeKind::kLine, kEmitterLead},
    {ShapeKind::kFilledPolygon, kNpnArrow},
}};
constexpr std::array<SymbolShape, 6> kPnpShapes{{
    {ShapeKind::kCircle, kTransistorCentre, 125},
    {ShapeKind::kLine, kBaseLead},
    {ShapeKind::kLine, kBaseBar},
    {ShapeKind::kLine, kCollectorLead},
    {ShapeKind::kLine, kEmitterLead},
    {ShapeKind::kFilledPolygon, kPnpArrow},
}};
constexpr std::array<SymbolPin, 3> kTransistorPins{{
    {"1", "E", {100, -200}, 90, 100, PinKind::kPassive},
    {"2", "B", {-200, 0}, 0, 100, PinKind::kPassive},
    {"3", "C", {100, 200}, 270, 100, PinKind::kPassive},
}};

// A diode pointing right; pin 1 is the cathode, as on the parts' footprints.
constexpr std::array<P, 4> kDiodeTriangle{{{-50, 50}, {50, 0}, {-50, -50}, {-50, 50}}};
constexpr std::array<P, 2> kDiodeBar{{{50, 50}, {50, -50}}};
constexpr std::array<SymbolShape, 2> kDiodeShapes{{
    {ShapeKind::kLine, kDiodeTriangle},
    {ShapeKind::kLine, kDiodeBar},
}};
constexpr std::array<SymbolPin, 2> kDiodePins{{
    {"1", "K", {150, 0}, 180, 100, PinKind::kPassive},
    {"2", "A", {-150, 0}, 0, 100, PinKind::kPassive},
}};

constexpr std::array<P, 1> kSourceCentre{{{0, 0}}};
constexpr std::array<P, 2> kSourcePlusAcross{{{-20, 55}, {20, 55}}};
constexpr std::array<P, 2> kSourcePlusDown{{{0, 35}, {0, 75}}};
constexpr std::array<P, 2> kSourceMinus{{{-20, -55}, {20, -55}}};
constexpr std::array<SymbolShape, 4> kSourceShapes{{
    {ShapeKind::kCircle, kSourceCentre, 100},
    {ShapeKind::kLine, kSourcePlusAcross},
    {ShapeKind::kLine, kSourcePlusDown},
    {ShapeKind::kLine, kSourceMinus},
}};
constexpr std::array<SymbolPin, 2> kSourcePins{{
    {"1", "+", {0, 200}, 270, 100, PinKind::kPassive},
    {"2", "-", {0, -200}, 90, 100, PinKind::kPassive},
}};

// A rail: a bar above a short stem; ground: three bars below one.
constexpr std::array<P, 2> kRailStem{{{0, 0}, {0, 50}}};
constexpr std::array<P, 2> kRailBar{{{-50, 50}, {50, 50}}};
constexpr std::array<SymbolShape, 2> kRailShapes{{
    {ShapeKind::kLine, kRailStem},
    {ShapeKind::kLine, kRailBar},
}};
constexpr std::array<SymbolPin, 1> kPositiveRailPin{
    {{"1", "+Vcc", {0, 0}, 90, 0, PinKind::kPowerIn}}};
constexpr std::array<SymbolPin, 1> kNegativeRailPin{
    {{"1", "-Vcc", {0, 0}, 90, 0, PinKind::kPowerIn}}};
constexpr std::array<P, 2> kGroundStem{{{0, 0}, {0, -50}}};
constexpr std::array<P, 2> kGroundBar1{{{-50, -50}, {50, -50}}};
constexpr std::array<P, 2> kGroundBar2{{{-30, -70}, {30, -70}}};
constexpr std::array<P, 2> kGroundBar3{{{-10, -90}, {10, -90}}};
constexpr std::array<SymbolShape, 4> kGroundShapes{{
    {ShapeKind::kLine, kGroundStem},
    {ShapeKind::kLine, kGroundBar1},
    {ShapeKind::kLine, kGroundBar2},
    {ShapeKind::kLine, kGroundBar3},
}};
constexpr std::array<SymbolPin, 1> kGroundPin{{{"1", "GND", {0, 0}, 270, 0, PinKind::kPowerIn}}};
// The flag that tells the electrical rules check a net is driven by a
// supply that is no part of the schematic.
constexpr std::array<P, 6> kFlagDiamond{{{0, 0}, {0, 50}, {-40, 75}, {0, 100}, {40, 75}, {0, 50}}};
constexpr std::array<SymbolShape, 1> kFlagShapes{{{ShapeKind::kLine, kFlagDiamond}}};
constexpr std::array<SymbolPin, 1> kFlagPin{{{"1", "pwr", {0, 0}, 90, 0, PinKind::kPowerOut}}};

constexpr std::array<SymbolDrawing, 11> kDrawings{{
    {Symbol::kResistor,
     "R",
     "R",
     "Resistor",
     false,
     kResistorShapes,
     kTwoPinsUpright,
     {80, 30},
     {80, -30},
     true},
    {Symbol::kCapacitor,
     "C",
     "C",
     "Capacitor",
     false,
     kCapacitorShapes,
     kCapacitorPins,
     {100, 30},
     {100, -30},
     true},
    {Symbol::kPolarizedCapacitor,
     "C_Polarized",
     "C",
     "Polarized capacitor",
     false,
     kPolarizedShapes,
     kPolarizedPins,
     {100, 30},
     {100, -30},
     true},
    {Symbol::kNpnTransistor,
     "Q_NPN",
     "Q",
     "NPN transistor, leads E-B-C",
     false,
     kNpnShapes,
     kTransistorPins,
     {200, 30},
     {200, -30},
     true},
    {Symbol::kPnpTransistor,
     "Q_PNP",
     "Q",
     "PNP transistor, leads E-B-C",
     false,
     kPnpShapes,
     kTransistorPins,
     {200, 30},
     {200, -30},
     true},
    {Symbol::kDiode, "D", "D", "Diode", false, kDiodeShapes, kDiodePins, {0, 100}, {0, -100}, true},
    {Symbol::kVoltageSource,
     "V",
     "V",
     "Voltage source for simulation",
     false,
     kSourceShapes,
     kSourcePins,
     {150, 30},
     {150, -30},
     true},
    {Symbol::kPositiveRail,
     "+Vcc",
     "#PWR",
     "Positive supply rail",
     true,
     kRailShapes,
     kPositiveRailPin,
     {0, -150},
     {0, 100},
     true},
    {Symbol::kNegativeRail,
     "-Vcc",
     "#PWR",
     "Negative supply rail",
     true,
     kRailShapes,
     kNegativeRailPin,
     {0, -150},
     {0, 100},
     true},
    {Symbol::kGround,
     "GND",
     "#PWR",
     "Ground",
     true,
     kGroundShapes,
     kGroundPin,
     {0, -250},
     {0, -150},
     true},
    {Symbol::kPowerFlag,
     "PWR_FLAG",
     "#FLG",
     "The net is driven by a supply",
     true,
     kFlagShapes,
     kFlagPin,
     {0, 200},
     {0, 150},
     true},
}};

constexpr std::string_view PinKindName(PinKind kind) {
  switch (kind) {
    case PinKind::kPassive:
      return "passive";
    case PinKind::kPowerIn:
      return "power_in";
    case PinKind::kPowerOut:
      return "power_out";
  }
  return "passive";
}

SExpression Effects(bool hidden) {
  const double size = Millimetres(kTextSize);
  SExpression effects = List("effects", List("font", List("size", size, size)));
  if (hidden) effects.Add("hide");
  return effects;
}

SExpression At(SymbolPoint point, int angle = 0) {
  return List("at", Millimetres(point.x), Millimetres(point.y), angle);
}

SExpression Stroke(int width) {
  return List("stroke", List("width", Millimetres(width)), List("type", "default"),
              List("color", 0, 0, 0, 0));
}

SExpression Points(std::span<const SymbolPoint> points) {
  SExpression list = SExpression::List("pts");
  for (const SymbolPoint& point : points) {
    list.Add(List("xy", Millimetres(point.x), Millimetres(point.y)));
  }
  return list;
}

SExpression ShapeExpression(const SymbolShape& shape) {
  const int width = shape.stroke;
  switch (shape.kind) {
    case ShapeKind::kCircle:
      return List("circle",
                  List("center", Millimetres(shape.points[0].x), Millimetres(shape.points[0].y)),
                  List("radius", Millimetres(shape.radius)), Stroke(width),
                  List("fill", List("type", "none")));
    case ShapeKind::kFilledPolygon:
      return List("polyline", Points(shape.points), Stroke(width),
                  List("fill", List("type", "outline")));
    case ShapeKind::kLine:
      break;
  }
  return List("polyline", Points(shape.points), Stroke(width), List("fill", List("type", "none")));
}

SExpression Property(std::string_view name, std::string_view value, int id, SymbolPoint at,
                     bool hidden) {
  return List("property", Quoted{std::string(name)}, Quoted{std::string(value)}, List("id", id),
              At(at), Effects(hidden));
}

}  // namespace

double Millimetres(int mils) {
  return mils * 0.0254;
}

const SymbolDrawing& DrawingOf(Symbol symbol) {
  return *std::ranges::find(kDrawings, symbol, &SymbolDrawing::symbol);
}

const SymbolPin& PinOf(Symbol symbol, std::string_view number) {
  const SymbolDrawing& drawing = DrawingOf(symbol);
  const auto pin = std::ranges::find(drawing.pins, number, &SymbolPin::number);
  if (pin == drawing.pins.end()) {
    throw std::logic_error("symbol " + std::string(drawing.name) + " has no pin " +
                           std::string(number));
  }
  return *pin;
}

SExpression SymbolExpression(const SymbolDrawing& drawing, bool embedded) {
  const std::string name(drawing.name);
  SExpression symbol =
      List("symbol", Quoted{embedded ? std::string(kLibraryName) + ":" + name : name});
  if (drawing.power) symbol.Add(List("power"));
  symbol.Add(List("pin_numbers", "hide"));
  SExpression pinNames = List("pin_names", List("offset", 0));
  if (drawing.namesHidden) pinNames.Add("hide");
  symbol.Add(std::move(pinNames));
  // A source drives the simulation only: it is neither bought nor placed.
  const bool real = drawing.symbol != Symbol::kVoltageSource;
  symbol.Add(List("in_bom", real ? "yes" : "no")).Add(List("on_board", real ? "yes" : "no"));
  symbol.Add(Property("Reference", drawing.referencePrefix, 0, drawing.referenceAt, drawing.power));
  symbol.Add(Property("Value", drawing.name, 1, drawing.valueAt, false));
  symbol.Add(Property("Footprint", "", 2, {0, 0}, true));
  symbol.Add(Property("Datasheet", "", 3, {0, 0}, true));
  symbol.Add(Property("ki_description", drawing.description, 4, {0, 0}, true));

  // Unit 0 holds what every unit shares (the drawing), unit 1 its pins.
  SExpression body = List("symbol", Quoted{name + "_0_1"});
  for (const SymbolShape& shape : drawing.shapes) body.Add(ShapeExpression(shape));
  symbol.Add(std::move(body));
  SExpression pins = List("symbol", Quoted{name + "_1_1"});
  for (const SymbolPin& pin : drawing.pins) {
    SExpression line = List("pin", PinKindName(pin.kind), "line", At(pin.at, pin.angle),
                            List("length", Millimetres(pin.length)));
    if (drawing.power && pin.kind == PinKind::kPowerIn) line.Add("hide");
    line.Add(List("name", Quoted{std::string(pin.name)}, Effects(false)));
    line.Add(List("number", Quoted{std::string(pin.number)}, Effects(false)));
    pins.Add(std::move(line));
  }
  symbol.Add(std::move(pins));
  return symbol;
}

std::string SymbolLibraryFile() {
  SExpression library =
      List("kicad_symbol_lib", List("version", 20211014), List("generator", "kelvoran"));
  for (const SymbolDrawing& drawing : kDrawings) library.Add(SymbolExpression(drawing, false));
  return library.Print();
}

std::string LibraryTableEntry() {
  return List("lib", List("name", Quoted{std::string(kLibraryName)}), List("type", Quoted{"KiCad"}),
              List("uri", Quoted{"${KIPRJMOD}/" + std::string(kLibraryFileName)}),
              List("options", Quoted{""}),
              List("descr", Quoted{"The symbols of kelvoran's monostable schematics"}))
      .PrintOnOneLine();
}

std::string LibraryTableFile() {
  return "(sym_lib_table\n  " + LibraryTableEntry() + "\n)\n";
}

}  // namespace kelvoran::kicad
