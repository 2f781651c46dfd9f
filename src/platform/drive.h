#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace kelvoran::platform {

// A file of the emulated drive, opened for reading records by position.
class DriveFile {
 public:
  explicit DriveFile(int descriptor) : descriptor_(descriptor) {}
  DriveFile(const DriveFile&) = delete;
  DriveFile& operator=(const DriveFile&) = delete;
  DriveFile(DriveFile&& other) noexcept : descriptor_(other.descriptor_) { other.descriptor_ = -1; }
  DriveFile& operator=(DriveFile&& other) noexcept;
  ~DriveFile() { Close(); }

  bool isOpen() const { return descriptor_ >= 0; }
  void Close() noexcept;

  // Reads up to out.size() bytes at the offset; returns how many there were.
  // Bytes past the end of the file are not read. A refused read raises the
  // matching error number.
  std::size_t ReadAt(std::uint64_t offset, std::span<std::byte> out) const;
  // The file's length in bytes now. A refused query raises the matching
  // error number.
  std::uint64_t Size() const;

 private:
  int descriptor_ = -1;
};

// Drive C: of the emulated PC, a host folder. Paths are drive-letter paths
// such as "C:\KELVORAN\5RESARY.DAT"; none leads out of the folder. A drive
// with no folder finds no path at all.
class Drive {
 public:
  explicit Drive(std::filesystem::path root) : root_(std::move(root)) {}

  // The data folder's kelvoran/C beside the folder of the running executable
  // (<bin>/../share/kelvoran/C unless the build chose other folders), the
  // same in the build tree and the install tree; empty when the executable is
  // unknown.
  static std::filesystem::path BesideExecutable();

  const std::filesystem::path& root() const { return root_; }

  // Opens a file for reading; a missing file in an existing folder is created
  // empty. Host failures raise the matching error numbers.
  DriveFile OpenForRecords(std::string_view driveLetterPath) const;

  // The host path a drive-letter path stands for. A path on another drive
  // raises 76; a path without a drive letter, with a ".." component or with a
  // character no file name may hold raises 64.
  std::filesystem::path HostPath(std::string_view driveLetterPath) const;

 private:
  std::filesystem::path root_;
};

}  // namespace kelvoran::platform
