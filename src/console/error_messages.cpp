/*
 * Maps error numbers to message texts through a fixed table searched from the front, with a
 * fallback text for numbers that have no row.
 */
#include "console/error_messages.h"

#include <algorithm>
#include <array>

#include "platform/program_error.h"

namespace kelvoran::console {

namespace {

using platform::ErrorNumber;

struct ErrorText {
  ErrorNumber number;
  std::string_view message;
};

// The size is written out, so a new row must raise it: too many rows fail to compile, while a size
// left too large adds rows with a zero number and an empty message. Row order does not matter,
// since the lookup goes by number.
constexpr std::array<ErrorText, 22> kErrorTexts{{
    {ErrorNumber::kIllegalFunctionCall, "Illegal function call"},
    {ErrorNumber::kOverflow, "Overflow"},
    {ErrorNumber::kOutOfMemory, "Out of memory"},
    {ErrorNumber::kTypeMismatch, "Type mismatch"},
    {ErrorNumber::kOutOfStringSpace, "Out of string space"},
    {ErrorNumber::kBadFileNameOrNumber, "Bad file name or number"},
    {ErrorNumber::kFileNotFound, "File not found"},
    {ErrorNumber::kBadFileMode, "Bad file mode"},
    {ErrorNumber::kFileAlreadyOpen, "File already open"},
    {ErrorNumber::kDeviceIoError, "Device I/O error"},
    {ErrorNumber::kBadRecordLength, "Bad record length"},
    {ErrorNumber::kDiskFull, "Disk full"},
    {ErrorNumber::kInputPastEndOfFile, "Input past end of file"},
    {ErrorNumber::kBadRecordNumber, "Bad record number"},
    {ErrorNumber::kBadFileName, "Bad file name"},
    {ErrorNumber::kTooManyFiles, "Too many files"},
    {ErrorNumber::kDeviceUnavailable, "Device unavailable"},
    {ErrorNumber::kPermissionDenied, "Permission denied"},
    {ErrorNumber::kDiskNotReady, "Disk not ready"},
    {ErrorNumber::kDiskMediaError, "Disk-media error"},
    {ErrorNumber::kPathFileAccessError, "Path/File access error"},
    {ErrorNumber::kPathNotFound, "Path not found"},
}};

}  // namespace

std::string_view ErrorMessage(int errorNumber) {
  const auto* entry =
      std::ranges::find(kErrorTexts, static_cast<ErrorNumber>(errorNumber), &ErrorText::number);
  // The view points at a string literal in either case, so it stays valid for the whole run.
  return entry != kErrorTexts.end() ? entry->message : "Unprintable error";
}

}  // namespace kelvoran::console
