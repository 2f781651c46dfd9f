#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace kelvoran::testing {

// What a folder holds, to tell whether anything was written in it: each
// entry below it by its relative path, described by its kind, permissions,
// modification time, and for a file its size and a digest of its bytes.
using FolderSnapshot = std::map<std::string, std::string>;

FolderSnapshot SnapshotOf(const std::filesystem::path& folder);

}  // namespace kelvoran::testing
