#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/record_file.h"
#include "design/series_values.h"
#include "design_record/monostable_design.h"

namespace kelvoran {

// One value file opened for nearest-value lookup: fixed records of one
// little-endian double each, numbered from 1, in ascending order.
struct ResistorTable {
  static constexpr int kRecordLength = 8;
  // No series of values comes near this; a longer file is refused.
  static constexpr std::int64_t kMaxRecords = std::int64_t{1} << 24;
  console::RecordFile file;
};

// Opens the value file for reading; a missing file in an existing folder is
// created empty. Failures raise their error numbers; a file of more than
// kMaxRecords records raises 63.
ResistorTable OpenResistorTable(console::Console& console, std::string_view path);

// Record n. Bytes past the end of the file read as zero, so a record wholly
// past the end is 0.0 and a cut-off last record is completed with zero bytes.
// A record number of 0 or less raises 63.
double ReadTableValue(const ResistorTable& table, std::int64_t recordNumber);

void CloseResistorTable(ResistorTable& table);

// The value of the file nearest the target, as a single; equal distances give
// the lower value. Scans from record 1 every time, reading the file in blocks.
// A target below the first value raises 63; a file with no value above the
// target raises 62; a damaged record on the way (not a positive value a
// single can hold, or smaller than the one before it) raises 13.
float NearestStandardValue(const ResistorTable& table, float target);

// Every value of the file from record 1 on, as NearestStandardValue reads
// them; nothing is raised: the values end at a damaged record.
SeriesValues ReadSeriesValues(const ResistorTable& table);

// Rounds the collector and the timing resistance of the design to the nearest
// values of the value file at the drive-letter path. Returns the series'
// values read while the file was open, for the design check; none where the
// design starts over.
SeriesValues RoundToStandardValues(console::Console& console, MonostableDesign& design,
                                   std::string_view path);

}  // namespace kelvoran
