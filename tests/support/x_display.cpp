#include "support/x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace kelvoran::testing {

namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  pointers.reserve(words.size() + 1);
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Spawns the command with the environment; standard output to `out` where
// given (its write end), else to /dev/null, as standard error always.
pid_t Spawn(std::vector<std::string> command, std::vector<std::string> environment, int out,
            int extraFd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (out >= 0) {
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  const std::vector<char*> argv = Pointers(command);
  const std::vector<char*> envp = Pointers(environment);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return pid;
}

// Reads what the descriptor gives until it closes or the time is up.
std::string ReadAll(int descriptor, std::chrono::milliseconds limit) {
  std::string text;
  const Clock::time_point deadline = Clock::now() + limit;
  char buffer[65536];
  while (Clock::now() < deadline) {
    pollfd wait{descriptor, POLLIN, 0};
    if (poll(&wait, 1, 100) <= 0) continue;
    const ssize_t got = read(descriptor, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

void EndGroup(pid_t pid) {
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(-pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

std::uint32_t Card32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// The 8-bit level of the masked bits.
std::uint8_t Level(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const std::uint32_t largest = mask >> shift;
  return static_cast<std::uint8_t>((((pixel & mask) >> shift) * 255 + largest / 2) / largest);
}

bool Near(const platform::Rgb& a, const platform::Rgb& b, int tolerance) {
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance;
}

}  // namespace

XDisplay::XDisplay() {
  int pipe[2];
  if (::pipe(pipe) != 0) {
    failure_ = "no pipe";
    return;
  }
  // The server says the display it took on descriptor 3 once it is ready.
  server_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                  {"PATH=/usr/bin:/bin"}, -1, pipe[1]);
  close(pipe[1]);
  if (server_ < 0) {
    close(pipe[0]);
    failure_ = "Xvfb is not installed (scripts/install-dependencies.sh --test)";
    return;
  }
  std::string number;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
    pollfd wait{pipe[0], POLLIN, 0};
    if (poll(&wait, 1, 100) <= 0) continue;
    char c = 0;
    if (read(pipe[0], &c, 1) != 1) break;
    number.push_back(c);
  }
  close(pipe[0]);
  if (number.find('\n') == std::string::npos) {
    failure_ = "Xvfb did not start";
    return;
  }
  number.resize(number.find('\n'));
  display_ = number;
  display_.insert(display_.begin(), ':');
  std::string folder("kelvoran-x");
  folder.append(std::to_string(getpid())).append("-").append(number);
  home_ = (std::filesystem::temp_directory_path() / folder).string();
  std::filesystem::create_directories(home_);
}

XDisplay::~XDisplay() {
  for (auto pid = started_.rbegin(); pid != started_.rend(); ++pid) EndGroup(*pid);
  EndGroup(server_);
  std::error_code ignored;
  if (!home_.empty()) std::filesystem::remove_all(home_, ignored);
}

std::vector<std::string> XDisplay::Environment() const {
  const char* path = std::getenv("PATH");
  std::vector<std::string> environment{"DISPLAY=", "HOME=", "LC_ALL=C.UTF-8", "PATH="};
  environment[0].append(display_);
  environment[1].append(home_);
  environment[3].append(path ? path : "/usr/bin:/bin");
  return environment;
}

pid_t XDisplay::Start(const std::vector<std::string>& command) {
  const pid_t pid = Spawn(command, Environment(), -1);
  if (pid > 0) started_.push_back(pid);
  return pid;
}

bool XDisplay::Run(const std::vector<std::string>& command) const {
  const pid_t pid = Spawn(command, Environment(), -1);
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

bool XDisplay::FocusWindowOfClass(const std::string& windowClass) {
  // The window's middle has the pointer, and without a window manager so
  // the keyboard.
  return Run({"xdotool", "search", "--sync", "--onlyvisible", "--class", windowClass, "mousemove",
              "--window", "%1", "--sync", "50", "50"});
}

bool XDisplay::Type(const std::string& text) {
  return Run({"xdotool", "type", "--delay", "40", text});
}

std::optional<DecodedPicture> XDisplay::Screenshot() const {
  int pipe[2];
  if (::pipe(pipe) != 0) return std::nullopt;
  const pid_t pid = Spawn({"xwd", "-root", "-silent"}, Environment(), pipe[1]);
  close(pipe[1]);
  const std::string bytes = ReadAll(pipe[0], std::chrono::seconds(10));
  close(pipe[0]);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return DecodeXwd(bytes);
}

std::optional<DecodedPicture> XDisplay::WaitForScreen(
    const std::function<bool(const DecodedPicture&)>& shows,
    std::chrono::milliseconds limit) const {
  const Clock::time_point deadline = Clock::now() + limit;
  std::optional<DecodedPicture> screen;
  do {
    screen = Screenshot();
    if (screen && shows(*screen)) return screen;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (Clock::now() < deadline);
  return std::nullopt;
}

std::optional<DecodedPicture> DecodeXwd(const std::string& bytes) {
  constexpr std::size_t kHeaderFields = 25;
  if (bytes.size() < 4 * kHeaderFields) return std::nullopt;
  const auto field = [&](std::size_t index) { return Card32(bytes, 4 * index); };
  const std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5),
                      byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12),
                      redMask = field(14), greenMask = field(15), blueMask = field(16),
                      colours = field(19);
  constexpr std::uint32_t kZPixmap = 2;
  if (format != kZPixmap || (bitsPerPixel != 32 && bitsPerPixel != 24)) return std::nullopt;
  const std::size_t start = headerSize + 12 * static_cast<std::size_t>(colours);
  if (bytes.size() < start + static_cast<std::size_t>(bytesPerLine) * height) return std::nullopt;
  DecodedPicture picture{static_cast<int>(width), static_cast<int>(height), {}};
  picture.pixels.reserve(static_cast<std::size_t>(width) * height);
  const std::size_t bytesPerPixel = bitsPerPixel / 8;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t at = start + static_cast<std::size_t>(y) * bytesPerLine + x * bytesPerPixel;
      std::uint32_t pixel = 0;
      for (std::size_t i = 0; i < bytesPerPixel; ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[at + i]);
        // Byte order 0 is least significant byte first.
        pixel |= byteOrder == 0 ? static_cast<std::uint32_t>(byte) << (8 * i)
                                : static_cast<std::uint32_t>(byte) << (8 * (bytesPerPixel - 1 - i));
      }
      picture.pixels.push_back(
          {Level(pixel, redMask), Level(pixel, greenMask), Level(pixel, blueMask)});
    }
  }
  return picture;
}

std::optional<PicturePlace> FindPicture(const DecodedPicture& screen, const DecodedPicture& picture,
                                        int tolerance) {
  if (picture.width > screen.width || picture.height > screen.height || picture.width == 0)
    return std::nullopt;
  // A row with many changes of colour, and the places where they are, to
  // turn most candidates down after a few pixels.
  int keyRow = 0, mostChanges = -1;
  for (int y = 0; y < picture.height; ++y) {
    int changes = 0;
    for (int x = 1; x < picture.width; ++x) changes += picture.at(x, y) != picture.at(x - 1, y);
    if (changes > mostChanges) keyRow = y, mostChanges = changes;
  }
  std::optional<PicturePlace> best;
  std::vector<int> keys;
  for (int x = 1; x < picture.width && keys.size() < 32; ++x)
    if (picture.at(x, keyRow) != picture.at(x - 1, keyRow)) keys.push_back(x);
  for (int top = 0; top + picture.height <= screen.height; ++top) {
    for (int left = 0; left + picture.width <= screen.width; ++left) {
      bool candidate = true;
      for (const int x : keys) {
        if (!Near(screen.at(left + x, top + keyRow), picture.at(x, keyRow), tolerance)) {
          candidate = false;
          break;
        }
      }
      if (!candidate) continue;
      std::size_t differing = 0;
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
          differing += !Near(screen.at(left + x, top + y), picture.at(x, y), tolerance);
      if (!best || differing < best->differing) best = PicturePlace{left, top, differing};
      if (differing == 0) return best;
    }
  }
  return best;
}

}  // namespace kelvoran::testing
