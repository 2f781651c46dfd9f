#include "design/resistor_table.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>

#include "platform/program_error.h"

namespace kelvoran {

namespace {

// A stored value as a single, rounded to nearest; a damaged record beyond the
// single range becomes an infinity, as the conversion does on the hardware.
float ToSingle(double value) {
  // Half a unit in the last place above the largest single rounds up to infinity.
  constexpr double kFirstToInfinity =
      static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;
  if (std::fabs(value) >= kFirstToInfinity) {
    return std::signbit(value) ? -std::numeric_limits<float>::infinity()
                               : std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(value);
}

struct TableRecord {
  double value = 0;
  bool present = false;  // false when the record lies wholly past the end of the file
};

TableRecord ReadRecord(const ResistorTable& table, std::int64_t recordNumber) {
  if (recordNumber <= 0) platform::RaiseError(platform::ErrorNumber::badRecordNumber);
  constexpr std::int64_t kLastRecordNumber =
      std::numeric_limits<std::int64_t>::max() / ResistorTable::kRecordLength;
  if (recordNumber > kLastRecordNumber) return {};  // beyond any file
  std::array<std::byte, ResistorTable::kRecordLength> bytes{};
  const auto offset = static_cast<std::uint64_t>(recordNumber - 1) * ResistorTable::kRecordLength;
  const std::size_t got = table.file.ReadAt(offset, bytes);
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  }
  return {std::bit_cast<double>(bits), got > 0};
}

}  // namespace

ResistorTable OpenResistorTable(console::Console& console, std::string_view path) {
  return ResistorTable{console.OpenRecordFile(path)};
}

double ReadTableValue(const ResistorTable& table, std::int64_t recordNumber) {
  return ReadRecord(table, recordNumber).value;
}

void CloseResistorTable(ResistorTable& table) {
  table.file.Close();
}

float NearestStandardValue(const ResistorTable& table, float target) {
  std::int64_t k = 1;
  float upper = 0;
  for (;; ++k) {
    // Past the end every record reads 0.0, which never stops the scan: a file
    // that breaks its limit ends the program instead of reading for ever.
    const TableRecord record = ReadRecord(table, k);
    if (!record.present) platform::RaiseError(platform::ErrorNumber::inputPastEndOfFile);
    upper = ToSingle(record.value);
    if (upper > target) break;
  }
  const float lower = ToSingle(ReadTableValue(table, k - 1));
  const auto distanceUp = static_cast<float>(static_cast<double>(upper) - target);
  const auto distanceDown = static_cast<float>(static_cast<double>(target) - lower);
  return distanceUp < distanceDown ? upper : lower;
}

void RoundToStandardValues(console::Console& console, MonostableDesign& design,
                           std::string_view path) {
  if (StartOverRequested(design)) return;
  ResistorTable table = OpenResistorTable(console, path);
  design.standardCollectorResistor = NearestStandardValue(table, design.collectorResistance);
  design.standardTimingResistor = NearestStandardValue(table, design.timingResistance);
  CloseResistorTable(table);
}

}  // namespace kelvoran
