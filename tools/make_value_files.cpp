// Writes the three resistor value files of drive C: from the standard
// preferred-number series: E96 for 1 %, E24 for 5 %, E12 for 10 %.
//
// Each file holds every value of its series from 10 ohms up to the first value
// at or above 22 megohms, ascending, as 8-byte little-endian doubles with no
// header. Every value is parsed from its decimal text, so it is the double
// nearest the decimal number rather than a product that picked up rounding.
//
// Usage: make_value_files <output folder>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Mantissas of one decade, 1.0 <= m < 10, as decimal text.
constexpr std::array<std::string_view, 12> kE12{"1.0", "1.2", "1.5", "1.8", "2.2", "2.7",
                                                "3.3", "3.9", "4.7", "5.6", "6.8", "8.2"};

constexpr std::array<std::string_view, 24> kE24{
    "1.0", "1.1", "1.2", "1.3", "1.5", "1.6", "1.8", "2.0", "2.2", "2.4", "2.7", "3.0",
    "3.3", "3.6", "3.9", "4.3", "4.7", "5.1", "5.6", "6.2", "6.8", "7.5", "8.2", "9.1"};

constexpr std::array<std::string_view, 96> kE96{
    "1.00", "1.02", "1.05", "1.07", "1.10", "1.13", "1.15", "1.18", "1.21", "1.24", "1.27", "1.30",
    "1.33", "1.37", "1.40", "1.43", "1.47", "1.50", "1.54", "1.58", "1.62", "1.65", "1.69", "1.74",
    "1.78", "1.82", "1.87", "1.91", "1.96", "2.00", "2.05", "2.10", "2.15", "2.21", "2.26", "2.32",
    "2.37", "2.43", "2.49", "2.55", "2.61", "2.67", "2.74", "2.80", "2.87", "2.94", "3.01", "3.09",
    "3.16", "3.24", "3.32", "3.40", "3.48", "3.57", "3.65", "3.74", "3.83", "3.92", "4.02", "4.12",
    "4.22", "4.32", "4.42", "4.53", "4.64", "4.75", "4.87", "4.99", "5.11", "5.23", "5.36", "5.49",
    "5.62", "5.76", "5.90", "6.04", "6.19", "6.34", "6.49", "6.65", "6.81", "6.98", "7.15", "7.32",
    "7.50", "7.68", "7.87", "8.06", "8.25", "8.45", "8.66", "8.87", "9.09", "9.31", "9.53", "9.76"};

struct ValueFile {
  std::string_view name;
  std::span<const std::string_view> series;
};

constexpr std::array<ValueFile, 3> kValueFiles{{
    {"1RESARY.DAT", kE96},
    {"5RESARY.DAT", kE24},
    {"10RESARY.DAT", kE12},
}};

constexpr int kFirstDecadeExponent = 1;  // 10 ohms
constexpr double kLastValueAtLeast = 22e6;

double ParseDecimal(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size()) {
    std::fprintf(stderr, "make_value_files: bad decimal text %s\n", text.c_str());
    std::exit(1);
  }
  return value;
}

std::vector<double> SeriesValues(std::span<const std::string_view> series) {
  std::vector<double> values;
  for (int exponent = kFirstDecadeExponent;; ++exponent) {
    for (std::string_view mantissa : series) {
      const double value = ParseDecimal(std::string(mantissa) + "e" + std::to_string(exponent));
      values.push_back(value);
      if (value >= kLastValueAtLeast) return values;
    }
  }
}

bool WriteValues(const std::filesystem::path& file, const std::vector<double>& values) {
  std::string bytes;
  bytes.reserve(values.size() * sizeof(double));
  for (double value : values) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_value_files <output folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "make_value_files: cannot create %s: %s\n", folder.c_str(),
                 error.message().c_str());
    return 1;
  }
  for (const ValueFile& file : kValueFiles) {
    if (!WriteValues(folder / file.name, SeriesValues(file.series))) {
      std::fprintf(stderr, "make_value_files: cannot write %s\n", (folder / file.name).c_str());
      return 1;
    }
  }
  return 0;
}
