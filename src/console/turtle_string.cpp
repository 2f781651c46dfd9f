#include "console/turtle_string.h"

#include <algorithm>
#include <array>

#include "platform/ascii.h"
#include "platform/program_error.h"

namespace kelvoran::console {

namespace {

struct Direction {
  char letter;
  int dx;
  int dy;
};

constexpr std::array<Direction, 8> kDirections{{
    {'U', 0, -1},
    {'D', 0, +1},
    {'L', -1, 0},
    {'R', +1, 0},
    {'E', +1, -1},
    {'F', +1, +1},
    {'G', -1, +1},
    {'H', -1, -1},
}};

constexpr int kMaxCountDigits = 5;

}  // namespace

void TurtleReader::SkipBlanks() {
  while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t')) {
    ++position_;
  }
}

bool TurtleReader::AtEnd() {
  SkipBlanks();
  return position_ >= text_.size();
}

std::optional<TurtleMove> TurtleReader::Next() {
  if (AtEnd()) return std::nullopt;

  // Anything but a direction letter where a command is expected is a fault:
  // digits, signs, ";", punctuation and the letters this turtle does not know.
  const char letter = platform::ascii::ToUpper(Peek());
  const auto* direction = std::ranges::find(kDirections, letter, &Direction::letter);
  if (direction == kDirections.end()) {
    platform::RaiseError(platform::ErrorNumber::kIllegalFunctionCall);
  }
  ++position_;

  TurtleMove move{direction->dx, direction->dy, 1};

  // A sign belongs to the count only when a digit follows it; a lone sign is
  // left where the next command is expected, which makes it a fault there.
  const std::size_t beforeCount = position_;
  int sign = 1;
  if (!AtEnd() && (Peek() == '-' || Peek() == '+')) {
    sign = Peek() == '-' ? -1 : 1;
    ++position_;
  }
  int digits = 0;
  int count = 0;
  while (!AtEnd() && platform::ascii::IsDigit(Peek())) {
    if (++digits > kMaxCountDigits)
      platform::RaiseError(platform::ErrorNumber::kIllegalFunctionCall);
    count = count * 10 + (Peek() - '0');
    ++position_;
  }
  if (digits > 0) {
    move.count = sign * count;
  } else {
    position_ = beforeCount;
  }

  if (!AtEnd() && Peek() == ';') ++position_;
  return move;
}

std::vector<TurtleMove> ParseTurtleString(std::string_view commands) {
  std::vector<TurtleMove> moves;
  TurtleReader reader(commands);
  while (auto move = reader.Next()) moves.push_back(*move);
  return moves;
}

}  // namespace kelvoran::console
