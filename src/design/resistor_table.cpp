#include "design/resistor_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <vector>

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

// Records read from the file per read: the whole of a usual value file.
constexpr std::size_t kBlockRecords = 2048;

struct TableRecord {
  double value = 0;
  bool present = false;  // false when the record lies wholly past the end of the file
};

double FromLittleEndian(std::span<const std::byte, ResistorTable::kRecordLength> bytes) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  }
  return std::bit_cast<double>(bits);
}

TableRecord ReadRecord(const ResistorTable& table, std::int64_t recordNumber) {
  if (recordNumber <= 0) platform::RaiseError(platform::ErrorNumber::kBadRecordNumber);
  constexpr std::int64_t kLastRecordNumber =
      std::numeric_limits<std::int64_t>::max() / ResistorTable::kRecordLength;
  if (recordNumber > kLastRecordNumber) return {};  // beyond any file
  std::array<std::byte, ResistorTable::kRecordLength> bytes{};
  const auto offset = static_cast<std::uint64_t>(recordNumber - 1) * ResistorTable::kRecordLength;
  const std::size_t got = table.file.ReadAt(offset, bytes);
  return {FromLittleEndian(bytes), got > 0};
}

// The records from record 1 on, one after the other, read a block at a time:
// the same records as reading each by its number, a cut-off last one
// completed with zero bytes.
class RecordScan {
 public:
  explicit RecordScan(const ResistorTable& table)
      : table_(table), block_(kBlockRecords * ResistorTable::kRecordLength) {}

  // The next record, or nothing past the end of the file.
  std::optional<double> Next() {
    if (next_ == count_ && !Fill()) return std::nullopt;
    const std::span<const std::byte> record =
        std::span(block_).subspan(next_++ * ResistorTable::kRecordLength);
    return FromLittleEndian(record.first<ResistorTable::kRecordLength>());
  }

 private:
  bool Fill() {
    offset_ += count_ * ResistorTable::kRecordLength;
    std::fill(block_.begin(), block_.end(), std::byte{0});
    const std::size_t got = table_.file.ReadAt(offset_, block_);
    count_ = (got + ResistorTable::kRecordLength - 1) / ResistorTable::kRecordLength;
    next_ = 0;
    return count_ > 0;
  }

  const ResistorTable& table_;
  std::vector<std::byte> block_;
  std::uint64_t offset_ = 0;
  std::size_t count_ = 0;  // records in the block
  std::size_t next_ = 0;
};

// A record of a sound file is a resistance: a positive number that stays a
// positive, finite single, no smaller than the record before it. NaN, an
// infinity, zero, a negative number or text bytes read as a number are not.
bool IsResistance(double value, double previous) {
  const float single = ToSingle(value);
  return value > 0 && std::isfinite(single) && single > 0 && !(value < previous);
}

}  // namespace

ResistorTable OpenResistorTable(console::Console& console, std::string_view path) {
  ResistorTable table{console.OpenRecordFile(path)};
  if (table.file.Size() >
      std::uint64_t{ResistorTable::kMaxRecords} * ResistorTable::kRecordLength) {
    platform::RaiseError(platform::ErrorNumber::kBadRecordNumber);
  }
  return table;
}

double ReadTableValue(const ResistorTable& table, std::int64_t recordNumber) {
  return ReadRecord(table, recordNumber).value;
}

void CloseResistorTable(ResistorTable& table) {
  table.file.Close();
}

float NearestStandardValue(const ResistorTable& table, float target) {
  RecordScan scan(table);
  std::int64_t k = 1;
  double previous = 0;
  float lower = 0;
  float upper = 0;
  for (;; ++k) {
    // Past the end every record would read 0.0, which never stops the scan:
    // a file that breaks its limit ends the program instead of reading for ever.
    const std::optional<double> record = scan.Next();
    if (!record) platform::RaiseError(platform::ErrorNumber::kInputPastEndOfFile);
    if (k > ResistorTable::kMaxRecords)
      platform::RaiseError(platform::ErrorNumber::kBadRecordNumber);
    if (!IsResistance(*record, previous))
      platform::RaiseError(platform::ErrorNumber::kTypeMismatch);
    upper = ToSingle(*record);
    if (upper > target) break;
    previous = *record;
    lower = upper;
  }
  // The step back to record k - 1: for k = 1 that is record 0.
  if (k == 1) platform::RaiseError(platform::ErrorNumber::kBadRecordNumber);
  return NearerValue(lower, upper, target);
}

SeriesValues ReadSeriesValues(const ResistorTable& table) {
  RecordScan scan(table);
  SeriesValues series;
  double previous = 0;
  for (std::int64_t k = 1; k <= ResistorTable::kMaxRecords; ++k) {
    const std::optional<double> record = scan.Next();
    if (!record) return series;
    if (!IsResistance(*record, previous)) break;
    series.values.push_back(ToSingle(*record));
    previous = *record;
  }
  series.cutShort = true;
  return series;
}

SeriesValues RoundToStandardValues(console::Console& console, MonostableDesign& design,
                                   std::string_view path) {
  if (StartOverRequested(design)) return {};
  ResistorTable table = OpenResistorTable(console, path);
  design.standardCollectorResistor = NearestStandardValue(table, design.collectorResistance);
  design.standardTimingResistor = NearestStandardValue(table, design.timingResistance);
  // The whole series read once more while the file is open, for the design
  // check: a file that fails past the values the design needs costs only
  // the check's closer R2.
  SeriesValues series = ReadSeriesValues(table);
  CloseResistorTable(table);
  return series;
}

}  // namespace kelvoran
