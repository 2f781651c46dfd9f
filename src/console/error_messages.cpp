#include "console/error_messages.h"

#include <array>

namespace kelvoran::console {

namespace {

struct ErrorText {
  int number;
  std::string_view message;
};

constexpr std::array<ErrorText, 22> kErrorTexts{{
    {5, "Illegal function call"},   {6, "Overflow"},
    {7, "Out of memory"},           {13, "Type mismatch"},
    {14, "Out of string space"},    {52, "Bad file name or number"},
    {53, "File not found"},         {54, "Bad file mode"},
    {55, "File already open"},      {57, "Device I/O error"},
    {59, "Bad record length"},      {61, "Disk full"},
    {62, "Input past end of file"}, {63, "Bad record number"},
    {64, "Bad file name"},          {67, "Too many files"},
    {68, "Device unavailable"},     {70, "Permission denied"},
    {71, "Disk not ready"},         {72, "Disk-media error"},
    {75, "Path/File access error"}, {76, "Path not found"},
}};

}  // namespace

std::string_view ErrorMessage(int errorNumber) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.number == errorNumber) return entry.message;
  }
  return "Unprintable error";
}

}  // namespace kelvoran::console
