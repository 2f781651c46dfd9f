#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kicad/symbol_library.h"

namespace kelvoran::kicad {

// A point of the sheet in mils from its top left corner, y pointing down;
// everything that connects stands on the 50 mil grid.
struct SheetPoint {
  int x;
  int y;
  bool operator==(const SheetPoint&) const = default;
};

// A field of a placed symbol beyond its reference and value.
struct SymbolField {
  std::string name;
  std::string value;
  bool shown = false;
};

// How a symbol's shown fields stand at their point: starting there, ending
// there or centred on it, one line under another.
enum class FieldAlign : std::uint8_t { kLeft, kRight, kCentre };

struct PlacedSymbol {
  Symbol symbol;
  SheetPoint at;
  int angle = 0;          // 0, 90, 180 or 270, anticlockwise
  bool mirrored = false;  // left for right, after the rotation
  std::string reference;  // "R1", "#PWR01"
  std::string value;
  std::string footprint;
  std::vector<SymbolField> fields;
  // Only the simulation needs it: neither bought nor placed on the board.
  bool simulationOnly = false;
  SheetPoint fieldsAt{};  // the first shown field's point
  FieldAlign fieldAlign = FieldAlign::kLeft;
};

struct SheetWire {
  SheetPoint from;
  SheetPoint to;
};

enum class LabelShape : std::uint8_t { kInput, kOutput };

// A global label: a terminal of the circuit, joined to every label of its name.
struct SheetLabel {
  std::string text;
  SheetPoint at;
  int angle = 0;  // the way the label points from its wire: 0 right, 180 left, 270 down
  LabelShape shape = LabelShape::kInput;
};

struct SheetNote {
  std::string text;
  SheetPoint at;
};

struct TitleBlock {
  std::string title;
  std::vector<std::string> comments;  // at most nine
};

// Everything one sheet shows.
struct Sheet {
  TitleBlock titleBlock;
  std::vector<PlacedSymbol> symbols;
  std::vector<SheetWire> wires;
  std::vector<SheetLabel> labels;
  std::vector<SheetNote> notes;
};

// Where a pin of a placed symbol meets a wire: the symbol's library point
// turned by its angle, then mirrored.
SheetPoint PinPosition(const PlacedSymbol& symbol, std::string_view pin);

// The points where a junction joins the wires: where three or more wire ends
// and pins meet, or a wire ends on another one's middle. Crossing wires stay
// apart.
std::vector<SheetPoint> Junctions(const Sheet& sheet);

// The sheet as a KiCad 6 schematic file (format 20211123) on A4, its
// symbols embedded from the project's library. The seed makes the file's
// identifiers: the same seed and sheet give the same bytes.
std::string SchematicFile(const Sheet& sheet, std::string_view seed);

}  // namespace kelvoran::kicad
