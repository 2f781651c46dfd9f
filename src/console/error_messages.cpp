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

constexpr std::array<ErrorText, 22> kErrorTexts{{
    {ErrorNumber::illegalFunctionCall, "Illegal function call"},
    {ErrorNumber::overflow, "Overflow"},
    {ErrorNumber::outOfMemory, "Out of memory"},
    {ErrorNumber::typeMismatch, "Type mismatch"},
    {ErrorNumber::outOfStringSpace, "Out of string space"},
    {ErrorNumber::badFileNameOrNumber, "Bad file name or number"},
    {ErrorNumber::fileNotFound, "File not found"},
    {ErrorNumber::badFileMode, "Bad file mode"},
    {ErrorNumber::fileAlreadyOpen, "File already open"},
    {ErrorNumber::deviceIoError, "Device I/O error"},
    {ErrorNumber::badRecordLength, "Bad record length"},
    {ErrorNumber::diskFull, "Disk full"},
    {ErrorNumber::inputPastEndOfFile, "Input past end of file"},
    {ErrorNumber::badRecordNumber, "Bad record number"},
    {ErrorNumber::badFileName, "Bad file name"},
    {ErrorNumber::tooManyFiles, "Too many files"},
    {ErrorNumber::deviceUnavailable, "Device unavailable"},
    {ErrorNumber::permissionDenied, "Permission denied"},
    {ErrorNumber::diskNotReady, "Disk not ready"},
    {ErrorNumber::diskMediaError, "Disk-media error"},
    {ErrorNumber::pathFileAccessError, "Path/File access error"},
    {ErrorNumber::pathNotFound, "Path not found"},
}};

}  // namespace

std::string_view ErrorMessage(int errorNumber) {
  const auto* entry =
      std::ranges::find(kErrorTexts, static_cast<ErrorNumber>(errorNumber), &ErrorText::number);
  return entry != kErrorTexts.end() ? entry->message : "Unprintable error";
}

}  // namespace kelvoran::console
