#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace kelvoran::console {

// One pen move of a turtle string: `count` units in the direction (dx, dy),
// each component -1, 0 or +1. A negative count moves the other way.
struct TurtleMove {
  int dx = 0;
  int dy = 0;
  int count = 1;
  constexpr bool operator==(const TurtleMove&) const = default;
};

// Reads a turtle string one command at a time, so that the moves before a
// faulty command are drawn before the fault raises error 5. A command is one
// of the letters U D L R E F G H (either case), an optional count of at most
// five digits with an optional sign, and an optional ";". Blanks and tabs are
// ignored everywhere, even between the digits of a count.
class TurtleReader {
 public:
  explicit TurtleReader(std::string_view commands) : text_(commands) {}

  // The next move, or nothing at the end of the string.
  std::optional<TurtleMove> Next();

 private:
  void SkipBlanks();
  bool AtEnd();
  char Peek() const { return text_[position_]; }

  std::string_view text_;
  std::size_t position_ = 0;
};

// Every move of a turtle string; raises error 5 for a faulty one.
std::vector<TurtleMove> ParseTurtleString(std::string_view commands);

}  // namespace kelvoran::console
