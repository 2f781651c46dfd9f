#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "kicad/s_expression.h"

namespace kelvoran::kicad {

// A point of a symbol's drawing, in mils (1/1000 inch), y pointing up as in a
// symbol library; pins stand on the 50 mil grid.
struct SymbolPoint {
  int x;
  int y;
};

enum class PinKind : std::uint8_t { kPassive, kPowerIn, kPowerOut };

struct SymbolPin {
  std::string_view number;
  std::string_view name;
  SymbolPoint at;  // where a wire meets it
  int angle;       // from there towards the body: 0 right, 90 up, 180 left, 270 down
  int length;
  PinKind kind;
};

enum class ShapeKind : std::uint8_t { kLine, kFilledPolygon, kCircle };

// The width of a body's lines, in mils.
inline constexpr int kBodyStroke = 10;

struct SymbolShape {
  ShapeKind kind;
  std::span<const SymbolPoint> points;  // a circle's centre
  int radius = 0;
  int stroke = kBodyStroke;
};

enum class Symbol : std::uint8_t {
  kResistor,
  kCapacitor,
  kPolarizedCapacitor,
  kNpnTransistor,
  kPnpTransistor,
  kDiode,
  kVoltageSource,
  kPositiveRail,
  kNegativeRail,
  kGround,
  kPowerFlag,
};

// One symbol of the project's library, drawn for this circuit.
struct SymbolDrawing {
  Symbol symbol;
  std::string_view name;             // "R", as the library names it
  std::string_view referencePrefix;  // "R", "#PWR"
  std::string_view description;
  // A power symbol: its one hidden pin joins every pin of its name, whose
  // net it names.
  bool power;
  std::span<const SymbolShape> shapes;
  std::span<const SymbolPin> pins;
  // Where the reference and the value stand in the library.
  SymbolPoint referenceAt;
  SymbolPoint valueAt;
  bool namesHidden;
};

// The library's name, in front of every symbol a schematic uses ("kelvoran:R").
inline constexpr std::string_view kLibraryName = "kelvoran";
// Its file, beside the schematic, and the table that names it there.
inline constexpr std::string_view kLibraryFileName = "kelvoran.kicad_sym";
inline constexpr std::string_view kLibraryTableFileName = "sym-lib-table";

const SymbolDrawing& DrawingOf(Symbol symbol);
const SymbolPin& PinOf(Symbol symbol, std::string_view number);

// The symbol as the library file holds it, or, embedded, as a schematic's
// lib_symbols hold it ("kelvoran:R"); its value is the symbol's name.
SExpression SymbolExpression(const SymbolDrawing& drawing, bool embedded);

// The library file: every symbol of the project.
std::string SymbolLibraryFile();

// The table's entry for the library, found beside the schematic.
std::string LibraryTableEntry();
// A table with that entry alone.
std::string LibraryTableFile();

// Millimetres, the unit of the files, from mils.
double Millimetres(int mils);

}  // namespace kelvoran::kicad
