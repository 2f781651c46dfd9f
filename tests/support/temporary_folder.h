#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoran::testing {

// A fresh host folder, removed with everything in it when the test ends.
class TemporaryFolder {
 public:
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The names in the folder, sorted: to see that nothing was left beside a file.
std::vector<std::string> NamesIn(const std::filesystem::path& folder);

// Writes the values as a value file: 8-byte little-endian doubles.
void WriteValueFile(const std::filesystem::path& file, std::span<const double> values);
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);

// The 8 little-endian bytes of the double.
std::string LittleEndianBytes(double value);

}  // namespace kelvoran::testing
