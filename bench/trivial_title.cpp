// The least a full-screen C++ program does before its first screen, to
// measure kelvoran's start-up against: raw mode, the device-attributes query
// and its reply, then the title screen's prompt line from a std::string. It
// is built and linked as kelvoran is, and ends at Enter.
#include <termios.h>
#include <unistd.h>

#include <string>

namespace {

bool Write(const std::string& text) {
  return write(STDOUT_FILENO, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

}  // namespace

int main() {
  termios saved{};
  tcgetattr(STDIN_FILENO, &saved);
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  if (!Write("\x1b[c")) return 1;
  char c = 0;
  while (read(STDIN_FILENO, &c, 1) == 1 && c != 'c') {
  }
  const std::string prompt = "Press <ENTER> to continue.";
  if (!Write("\x1b[H\x1b[2J\x1b[25;27H" + prompt)) return 1;
  while (read(STDIN_FILENO, &c, 1) == 1 && c != '\r') {
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}
