#pragma once

#include <array>
#include <string_view>

namespace kelvoran::cli {

// What a number on the command line stands for: its name in messages, the
// unit it may be written with (in any case: no prefix is a unit's letter),
// and whether it takes a scale prefix.
struct Quantity {
  std::string_view name;
  std::string_view shortName;                     // in messages about the design range
  std::array<std::string_view, 2> unitSpellings;  // the first as messages write it
  bool takesPrefix;
  std::string_view examples;
};

inline constexpr Quantity kSupplyVoltage{
    "supply voltage", "supply", {"V", ""}, true, "12, 12V or -12"};
inline constexpr Quantity kPulseDuration{
    "pulse duration", "pulse", {"s", "sec"}, true, ".001, 1e-3, 1ms or 10us"};
inline constexpr Quantity kResistorTolerance{
    "resistor tolerance", "tolerance", {"%", ""}, false, "1, 5 or 10%"};

// Reads a number as the entry dialog reads an answer, followed by what people
// write behind a number: a scale prefix (p, n, u or µ, m, k or K, M, G; a
// prefix keeps its case, m milli and M mega) and the quantity's unit in any
// case, either optional ("4.7k", "10us", "1mS", "12V", "12v", "5%"). The
// value is rounded to single precision as the dialog stores it. Anything
// else, a text without a number included, throws CommandLineError.
float ReadQuantity(std::string_view text, const Quantity& quantity);

// The scale prefix the text is written with ("M" for "1Ms"), or empty.
std::string_view ScalePrefixOf(std::string_view text, const Quantity& quantity);

// Whether the text is a unit or a scale prefix of the quantity with no
// number before it ("ms", "V", "%"): what the shell makes of "1 ms".
bool IsUnitAlone(std::string_view text, const Quantity& quantity);

}  // namespace kelvoran::cli
