#include "cli/value_file_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "console/error_messages.h"
#include "platform/drive.h"
#include "platform/program_error.h"

namespace kelvoran::cli {

namespace {

namespace fs = std::filesystem;
using platform::ErrorNumber;

constexpr std::string_view kWhereTheyBelong =
    "the value files stand in share/kelvoran/ beside the program's bin/ folder: run "
    "kelvoran from its build tree (build/bin/kelvoran), or install it (cmake --install "
    "build --prefix DIR)";
constexpr std::string_view kPutBack =
    "put the file back from the build tree (build/share/kelvoran/C/KELVORAN/) or "
    "install kelvoran again";

// The errors a value file's contents end a design with.
constexpr std::array kContentErrors{ErrorNumber::kInputPastEndOfFile, ErrorNumber::kBadRecordNumber,
                                    ErrorNumber::kTypeMismatch};

// "5RESARY.DAT in /usr/share/kelvoran/C/KELVORAN"
std::string Named(const fs::path& file) {
  return file.filename().string() + " in " + file.parent_path().string();
}

fs::path HostPath(const fs::path& driveRoot, std::string_view driveLetterPath) {
  try {
    return platform::Drive(driveRoot).HostPath(driveLetterPath);
  } catch (const platform::ProgramError&) {
    return {};  // no drive at all: the executable's own folder is unknown
  }
}

}  // namespace

std::optional<std::string> ValueFileProblem(const fs::path& driveRoot,
                                            std::string_view driveLetterPath) {
  const fs::path file = HostPath(driveRoot, driveLetterPath);
  if (file.empty()) {
    return "cannot find the value files: the program's own folder is unknown\n" +
           std::string(kWhereTheyBelong);
  }
  std::error_code error;
  if (!fs::is_directory(file.parent_path(), error)) {
    return "cannot find the value file " + file.filename().string() + ": there is no folder " +
           file.parent_path().string() + "\n" + std::string(kWhereTheyBelong);
  }
  const fs::file_status status = fs::status(file, error);
  if (!fs::exists(status)) {
    return "cannot find the value file " + Named(file) + "\n" + std::string(kWhereTheyBelong);
  }
  if (!fs::is_regular_file(status)) {
    return "the value file " + Named(file) + " is not a file\n" + std::string(kPutBack);
  }
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) {
    return "cannot read the value file " + Named(file) + ": " + std::strerror(errno) +
           "\ngive this user read access to it, or " + std::string(kPutBack);
  }
  ::close(descriptor);
  if (fs::file_size(file, error) == 0 && !error) {
    return "the value file " + Named(file) + " is empty\n" + std::string(kPutBack);
  }
  return std::nullopt;
}

std::optional<std::string> DamagedValueFileNote(const fs::path& driveRoot,
                                                std::string_view driveLetterPath,
                                                std::string_view reportLine) {
  for (const ErrorNumber number : kContentErrors) {
    const std::string message =
        std::string(console::ErrorMessage(static_cast<int>(number))) + " in module ";
    if (reportLine.starts_with(message)) {
      return "the value file " + Named(HostPath(driveRoot, driveLetterPath)) +
             " holds no value the design can use: " + std::string(kPutBack);
    }
  }
  return std::nullopt;
}

}  // namespace kelvoran::cli
