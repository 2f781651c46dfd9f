#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "platform/drive.h"

namespace kelvoran::console {

// A file of drive C: opened for reading records by position, the one kind of
// file the program uses. Closed when it goes, on every way out.
class RecordFile {
 public:
  explicit RecordFile(platform::DriveFile file) : file_(std::move(file)) {}

  // Reads up to out.size() bytes at the offset; returns how many there were.
  std::size_t ReadAt(std::uint64_t offset, std::span<std::byte> out) const {
    return file_.ReadAt(offset, out);
  }
  std::uint64_t Size() const { return file_.Size(); }
  void Close() { file_.Close(); }
  bool isOpen() const { return file_.isOpen(); }

 private:
  platform::DriveFile file_;
};

}  // namespace kelvoran::console
