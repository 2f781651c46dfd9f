/*
 * Describes a folder tree as text, so that two snapshots can be compared as maps. SnapshotOf walks
 * the tree, Describe words each entry from its status, and DigestOf adds a hash for regular files
 * that are not too large. An entry that cannot be examined or opened gets a word saying so, not an
 * exception.
 */
#include "support/folder_snapshot.h"

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <iterator>

namespace kelvoran::testing {

namespace {

std::string DigestOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "unreadable";
  // FNV-1a over every byte.
  std::uint64_t hash = 14695981039346656037u;
  for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
    // The cast keeps bytes of 0x80 and above from sign-extending into the upper hash bits. The
    // product wraps modulo 2^64.
    hash = (hash ^ static_cast<unsigned char>(*it)) * 1099511628211u;
  }
  return std::to_string(hash);
}

std::string Describe(const std::filesystem::path& entry) {
  struct stat status {};
  // lstat does not follow links, so a symbolic link is described by its own status, as "other".
  if (::lstat(entry.c_str(), &status) != 0) return "vanished";
  // The mask drops the file type bits. The mode prints in decimal, so 0644 reads 420, and the
  // nanoseconds are not padded: this is text to compare, not to parse.
  const std::string common = " mode " + std::to_string(status.st_mode & 07777) + " modified " +
                             std::to_string(status.st_mtim.tv_sec) + "." +
                             std::to_string(status.st_mtim.tv_nsec);
  if (S_ISDIR(status.st_mode)) return "folder" + common;
  if (S_ISREG(status.st_mode)) {
    // A huge (usually sparse) file is told by its size and time alone: reading
    // a terabyte of holes would take hours.
    constexpr off_t kLargestDigested = off_t{64} << 20;
    const std::string digest = status.st_size <= kLargestDigested ? DigestOf(entry) : "not read";
    return "file" + common + " size " + std::to_string(status.st_size) + " digest " + digest;
  }
  return "other" + common;
}

}  // namespace

FolderSnapshot SnapshotOf(const std::filesystem::path& folder) {
  FolderSnapshot snapshot;
  // The iterator below does not yield the folder itself, so it is added by hand.
  snapshot["."] = Describe(folder);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    snapshot[std::filesystem::relative(entry.path(), folder).string()] = Describe(entry.path());
  }
  return snapshot;
}

}  // namespace kelvoran::testing
