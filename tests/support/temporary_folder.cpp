/*
 * Gives tests a scratch folder on the host and helpers to fill and list it. WriteValueFile builds
 * its content with LittleEndianBytes and hands it to WriteBytes, which does the actual writing.
 */
#include "support/temporary_folder.h"

#include <stdlib.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

namespace kelvoran::testing {

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kelvoran-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the string must be writable and holds the real name only
  // after this call.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const std::filesystem::directory_entry& entry :
       std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no defined order; sorting makes the result comparable.
  std::sort(names.begin(), names.end());
  return names;
}

TemporaryFolder::~TemporaryFolder() {
  // Tests may leave folders without permissions behind; give them back first.
  std::error_code error;
  // The iterator enters a folder on increment, after its permissions were restored in the loop
  // body. Error codes are used throughout because a destructor must not throw.
  for (auto it = std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::skip_permission_denied, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, error);
  std::filesystem::remove_all(path_, error);
}

std::string LittleEndianBytes(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  std::string bytes;
  // Shifting takes the lowest byte first whatever the host's byte order: 1.0 is 0x3FF0000000000000
  // and gives six zero bytes, then F0 and 3F.
  for (int i = 0; i < 8; ++i) bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
  return bytes;
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A stream that failed to open stays failed, so this check covers the open as well as the write.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void WriteValueFile(const std::filesystem::path& file, std::span<const double> values) {
  std::string bytes;
  for (double value : values) bytes += LittleEndianBytes(value);
  WriteBytes(file, bytes);
}

}  // namespace kelvoran::testing
