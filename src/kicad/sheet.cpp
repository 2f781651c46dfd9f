#include "kicad/sheet.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>

#include "kicad/s_expression.h"

namespace kelvoran::kicad {

namespace {

constexpr int kTextSize = 50;
constexpr int kFieldLineSpacing = 100;

// Identifiers that look like random (version 4) UUIDs but follow from a
// seed and a count, so the same design makes the same file.
class Identifiers {
 public:
  explicit Identifiers(std::string_view seed) {
    // FNV-1a over the seed.
    state_ = 14695981039346656037ULL;
    for (char c : seed) {
      state_ ^= static_cast<unsigned char>(c);
      state_ *= 1099511628211ULL;
    }
  }

  std::string Next() {
    const std::uint64_t high = Mix();
    const std::uint64_t low = Mix();
    std::array<char, 40> text{};
    std::snprintf(text.data(), text.size(), "%08x-%04x-4%03x-%04x-%012llx",
                  static_cast<unsigned>(high >> 32), static_cast<unsigned>((high >> 16) & 0xffff),
                  static_cast<unsigned>(high & 0xfff),
                  static_cast<unsigned>(0x8000 | ((low >> 48) & 0x3fff)),
                  static_cast<unsigned long long>(low & 0xffffffffffffULL));
    return text.data();
  }

 private:
  // splitmix64.
  std::uint64_t Mix() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  std::uint64_t state_;
};

SExpression At(SheetPoint point, int angle) {
  return List("at", Millimetres(point.x), Millimetres(point.y), angle);
}

SExpression Effects(FieldAlign align, bool hidden) {
  const double size = Millimetres(kTextSize);
  SExpression effects = List("effects", List("font", List("size", size, size)));
  if (align == FieldAlign::kLeft) effects.Add(List("justify", "left"));
  if (align == FieldAlign::kRight) effects.Add(List("justify", "right"));
  if (hidden) effects.Add("hide");
  return effects;
}

SExpression Xy(SheetPoint point) {
  return List("xy", Millimetres(point.x), Millimetres(point.y));
}

SExpression DefaultStroke() {
  return List("stroke", List("width", 0), List("type", "default"), List("color", 0, 0, 0, 0));
}

SExpression Uuid(Identifiers& ids) {
  return List("uuid", SExpression(std::string_view(ids.Next())));
}

// Whether the point lies on the wire between its ends; wires run across or
// down the sheet.
bool InsideWire(const SheetWire& wire, SheetPoint point) {
  if (point == wire.from || point == wire.to) return false;
  const auto between = [](int value, int a, int b) {
    return value > std::min(a, b) && value < std::max(a, b);
  };
  if (wire.from.x == wire.to.x)
    return point.x == wire.from.x && between(point.y, wire.from.y, wire.to.y);
  if (wire.from.y == wire.to.y)
    return point.y == wire.from.y && between(point.x, wire.from.x, wire.to.x);
  throw std::logic_error("a wire runs neither across nor down the sheet");
}

struct ShownField {
  std::string_view name;
  std::string_view value;
};

SExpression SymbolInstance(const PlacedSymbol& placed, const std::string& uuid, Identifiers& ids) {
  const SymbolDrawing& drawing = DrawingOf(placed.symbol);
  SExpression symbol = List(
      "symbol", List("lib_id", Quoted{std::string(kLibraryName) + ":" + std::string(drawing.name)}),
      At(placed.at, placed.angle));
  if (placed.mirrored) symbol.Add(List("mirror", "y"));
  const char* real = placed.simulationOnly ? "no" : "yes";
  symbol.Add(List("unit", 1)).Add(List("in_bom", real)).Add(List("on_board", real));
  symbol.Add(List("uuid", SExpression(std::string_view(uuid))));

  // A field of a turned symbol is written turned back, so it reads across;
  // KiCad swaps the sides a mirrored symbol's fields are aligned to.
  const int fieldAngle = placed.angle % 180 == 0 ? 0 : 90;
  FieldAlign align = placed.fieldAlign;
  if (placed.mirrored && align != FieldAlign::kCentre) {
    align = align == FieldAlign::kLeft ? FieldAlign::kRight : FieldAlign::kLeft;
  }
  int line = 0;
  int id = 0;
  const auto add = [&](std::string_view name, std::string_view value, bool shown) {
    SheetPoint at = placed.at;
    if (shown) {
      at = {placed.fieldsAt.x, placed.fieldsAt.y + line * kFieldLineSpacing};
      ++line;
    }
    symbol.Add(List("property", Quoted{std::string(name)}, Quoted{std::string(value)},
                    List("id", id++), At(at, fieldAngle),
                    Effects(shown ? align : FieldAlign::kCentre, !shown)));
  };
  add("Reference", placed.reference, !drawing.power);
  add("Value", placed.value, placed.symbol != Symbol::kPowerFlag);
  add("Footprint", placed.footprint, false);
  add("Datasheet", "", false);
  for (const SymbolField& field : placed.fields) add(field.name, field.value, field.shown);
  for (const SymbolPin& pin : drawing.pins) {
    symbol.Add(List("pin", Quoted{std::string(pin.number)}, Uuid(ids)));
  }
  return symbol;
}

constexpr std::string_view LabelShapeName(LabelShape shape) {
  return shape == LabelShape::kInput ? "input" : "output";
}

}  // namespace

SheetPoint PinPosition(const PlacedSymbol& symbol, std::string_view pin) {
  const SymbolPoint library = PinOf(symbol.symbol, pin).at;
  // The library's y points up, the sheet's down.
  int dx = library.x;
  int dy = -library.y;
  for (int turned = 0; turned < symbol.angle; turned += 90) {
    // A quarter turn anticlockwise as the sheet shows it.
    const int x = dx;
    dx = dy;
    dy = -x;
  }
  if (symbol.mirrored) dx = -dx;
  return {symbol.at.x + dx, symbol.at.y + dy};
}

std::vector<SheetPoint> Junctions(const Sheet& sheet) {
  const auto key = [](SheetPoint point) { return std::pair(point.x, point.y); };
  std::map<std::pair<int, int>, int> ends;
  for (const SheetWire& wire : sheet.wires) {
    ++ends[key(wire.from)];
    ++ends[key(wire.to)];
  }
  std::map<std::pair<int, int>, int> pins;
  for (const PlacedSymbol& symbol : sheet.symbols) {
    for (const SymbolPin& pin : DrawingOf(symbol.symbol).pins) {
      ++pins[key(PinPosition(symbol, pin.number))];
    }
  }
  std::vector<SheetPoint> junctions;
  for (const auto& [at, count] : ends) {
    const SheetPoint point{at.first, at.second};
    const bool onAMiddle = std::ranges::any_of(
        sheet.wires, [&](const SheetWire& wire) { return InsideWire(wire, point); });
    const auto pinsThere = pins.find(at);
    const int meeting = count + (pinsThere == pins.end() ? 0 : pinsThere->second);
    if (meeting >= 3 || onAMiddle) junctions.push_back(point);
  }
  return junctions;
}

std::string SchematicFile(const Sheet& sheet, std::string_view seed) {
  Identifiers ids(seed);
  SExpression file = List("kicad_sch", List("version", 20211123), List("generator", "kelvoran"));
  file.Add(Uuid(ids));
  file.Add(List("paper", Quoted{"A4"}));

  SExpression title = List("title_block", List("title", Quoted{sheet.titleBlock.title}));
  int number = 1;
  for (const std::string& comment : sheet.titleBlock.comments) {
    title.Add(List("comment", number++, Quoted{comment}));
  }
  file.Add(std::move(title));

  // The drawings of the symbols the sheet uses, in the library's order.
  std::set<Symbol> used;
  for (const PlacedSymbol& symbol : sheet.symbols) used.insert(symbol.symbol);
  SExpression library = SExpression::List("lib_symbols");
  for (Symbol symbol : used) library.Add(SymbolExpression(DrawingOf(symbol), true));
  file.Add(std::move(library));

  for (SheetPoint point : Junctions(sheet)) {
    file.Add(List("junction", List("at", Millimetres(point.x), Millimetres(point.y)),
                  List("diameter", 0), List("color", 0, 0, 0, 0), Uuid(ids)));
  }
  for (const SheetWire& wire : sheet.wires) {
    file.Add(List("wire", List("pts", Xy(wire.from), Xy(wire.to)), DefaultStroke(), Uuid(ids)));
  }
  for (const SheetNote& note : sheet.notes) {
    file.Add(List(
        "text", Quoted{note.text}, At(note.at, 0),
        List("effects", List("font", List("size", Millimetres(kTextSize), Millimetres(kTextSize))),
             List("justify", "left", "bottom")),
        Uuid(ids)));
  }
  for (const SheetLabel& label : sheet.labels) {
    const bool right = label.angle == 0 || label.angle == 270;
    file.Add(List(
        "global_label", Quoted{label.text}, List("shape", LabelShapeName(label.shape)),
        At(label.at, label.angle), List("fields_autoplaced"),
        List("effects", List("font", List("size", Millimetres(kTextSize), Millimetres(kTextSize))),
             List("justify", right ? "left" : "right")),
        Uuid(ids),
        List("property", Quoted{"Intersheet References"}, Quoted{"${INTERSHEET_REFS}"},
             List("id", 0), At(label.at, 0), Effects(FieldAlign::kCentre, true))));
  }
  SExpression instances = SExpression::List("symbol_instances");
  std::vector<std::pair<std::string, const PlacedSymbol*>> byReference;
  for (const PlacedSymbol& symbol : sheet.symbols) {
    const std::string uuid = ids.Next();
    file.Add(SymbolInstance(symbol, uuid, ids));
    byReference.emplace_back(uuid, &symbol);
  }
  std::ranges::sort(byReference, {}, [](const auto& entry) { return entry.second->reference; });
  for (const auto& [uuid, symbol] : byReference) {
    instances.Add(List("path", Quoted{"/" + uuid}, List("reference", Quoted{symbol->reference}),
                       List("unit", 1), List("value", Quoted{symbol->value}),
                       List("footprint", Quoted{symbol->footprint})));
  }
  file.Add(List("sheet_instances", List("path", Quoted{"/"}, List("page", Quoted{"1"}))));
  file.Add(std::move(instances));
  return file.Print();
}

}  // namespace kelvoran::kicad
