#include "simulation/raw_file.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>

namespace kelvoran {

namespace {

constexpr std::string_view kDataMark = "Binary:\n";
constexpr std::string_view kTextDataMark = "Values:\n";
// A header names a handful of vectors; one this long is no header.
constexpr std::size_t kLongestHeader = 1 << 16;

[[noreturn]] void Damaged(std::string_view what) {
  throw std::runtime_error("ngspice's waveforms are damaged: " + std::string(what));
}

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A count of the header: a whole number and nothing else.
std::optional<std::size_t> Count(std::string_view text) {
  text = Trim(text);
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

struct Header {
  std::size_t variables = 0;
  std::size_t points = 0;
  std::vector<std::string> names;
};

Header ReadHeader(std::string_view header) {
  Header read;
  std::optional<std::size_t> variables;
  std::optional<std::size_t> points;
  bool listing = false;
  std::size_t start = 0;
  while (start < header.size()) {
    const std::size_t end = std::min(header.find('\n', start), header.size());
    const std::string_view line = header.substr(start, end - start);
    start = end + 1;
    if (line.starts_with("Flags:") && line.find("complex") != std::string_view::npos) {
      throw std::runtime_error("ngspice wrote complex waveforms");
    }
    if (line.starts_with("No. Variables:")) {
      variables = Count(line.substr(14));
      if (!variables) Damaged("the number of variables is no number");
    } else if (line.starts_with("No. Points:")) {
      points = Count(line.substr(11));
      if (!points) Damaged("the number of points is no number");
    } else if (line.starts_with("Variables:")) {
      listing = true;
    } else if (listing) {
      // "\t0\ttime\ttime": the index, the name, the kind.
      const std::string_view rest = Trim(line);
      const std::size_t gap = rest.find_first_of(" \t");
      if (gap == std::string_view::npos) continue;
      const std::string_view name = Trim(rest.substr(gap));
      read.names.emplace_back(name.substr(0, name.find_first_of(" \t")));
    }
  }
  if (!variables || !points) Damaged("the header gives no number of variables or points");
  read.variables = *variables;
  read.points = *points;
  if (read.variables == 0 || read.names.size() != read.variables) {
    Damaged("the header lists other variables than it counts");
  }
  if (read.names.front() != "time") Damaged("the first variable is not the time");
  if (std::set<std::string>(read.names.begin(), read.names.end()).size() != read.names.size()) {
    Damaged("a variable is listed twice");
  }
  return read;
}

}  // namespace

RawVectors ReadRawFile(std::string_view bytes) {
  const std::size_t mark = bytes.substr(0, kLongestHeader).find(kDataMark);
  if (mark == std::string_view::npos) {
    if (bytes.substr(0, kLongestHeader).find(kTextDataMark) != std::string_view::npos) {
      throw std::runtime_error("ngspice wrote its waveforms as text, not binary");
    }
    throw std::runtime_error("ngspice wrote no waveforms");
  }
  const Header header = ReadHeader(bytes.substr(0, mark));
  const std::string_view data = bytes.substr(mark + kDataMark.size());
  // The counts are held to the bytes there are before anything is made of them.
  const std::size_t pointBytes = header.variables * sizeof(double);
  if (header.points > data.size() / pointBytes) {
    throw RawFileCutShort("ngspice's waveforms are cut short");
  }
  if (header.points < 2) {
    throw std::runtime_error("ngspice's waveforms hold " + std::to_string(header.points) +
                             " points, fewer than two");
  }
  RawVectors vectors;
  for (std::size_t variable = 0; variable < header.variables; ++variable) {
    std::vector<double>& values = vectors[header.names[variable]];
    values.resize(header.points);
    for (std::size_t point = 0; point < header.points; ++point) {
      std::memcpy(&values[point], data.data() + point * pointBytes + variable * sizeof(double),
                  sizeof(double));
      if (!std::isfinite(values[point])) {
        Damaged(header.names[variable] + " holds a value that is no finite number");
      }
    }
  }
  const std::vector<double>& times = vectors.at("time");
  if (times.front() < 0) Damaged("the time starts before 0");
  for (std::size_t point = 1; point < times.size(); ++point) {
    if (!(times[point] > times[point - 1])) Damaged("the time does not rise from point to point");
  }
  return vectors;
}

}  // namespace kelvoran
