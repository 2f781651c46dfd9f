#include "console/turtle_string.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "support/console_fixture.h"

namespace kelvoran::testing {
namespace {

using console::ParseTurtleString;
using console::TurtleMove;

constexpr TurtleMove Up(int count) {
  return {0, -1, count};
}
constexpr TurtleMove Down(int count) {
  return {0, 1, count};
}
constexpr TurtleMove Right(int count) {
  return {1, 0, count};
}

struct ParseCase {
  std::string_view commands;
  std::vector<TurtleMove> moves;
};

TEST(TurtleString, ReadsMovesWithCountsBlanksCaseSignsAndSemicolons) {
  const ParseCase cases[] = {
      {"", {}},
      {" \t ", {}},
      {"D155", {Down(155)}},
      {"U", {Up(1)}},
      {"u 2 0", {Up(20)}},
      {"\tU\t2\t0\t", {Up(20)}},
      {"U20;R20", {Up(20), Right(20)}},
      {"U;R", {Up(1), Right(1)}},
      {"U ; R", {Up(1), Right(1)}},
      {"UR", {Up(1), Right(1)}},
      {"U-5", {Up(-5)}},
      {"U - 5", {Up(-5)}},
      {"R+3", {Right(3)}},
      {"U0", {Up(0)}},
      {"U99999", {Up(99999)}},
      {"U 1 2 3 4 5", {Up(12345)}},
      {"U00007", {Up(7)}},
      {"uDlReFgH",
       {Up(1), Down(1), {-1, 0, 1}, Right(1), {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}}},
      {"E5H10E10", {{1, -1, 5}, {-1, -1, 10}, {1, -1, 10}}},
  };
  for (const auto& [commands, moves] : cases) {
    EXPECT_EQ(ParseTurtleString(commands), moves) << '"' << commands << '"';
  }
}

TEST(TurtleString, FaultyCommandsRaiseError5) {
  const std::string_view faulty[] = {
      "5U",            // a digit where a command is expected
      "-U5",           // a sign
      "+U5",           // a sign
      ";U",            // a ";"
      "U5;;R",         // only one ";" follows a command
      "U5,R5",         // punctuation
      "U-",            // a sign with no count is left where the next command is expected
      "U+;R",          // likewise before a ";"
      "U5 5 5 5 5 5",  // six digits
      "U000001",       // leading zeros are digits too
      "X5",            // a letter that is no move
      "M10,10",        // moves other than the eight are not known
      "U--5",          // one sign only
  };
  for (std::string_view commands : faulty) {
    EXPECT_EQ(ErrorNumberOf([&] { ParseTurtleString(commands); }), 5) << '"' << commands << '"';
  }
}

}  // namespace
}  // namespace kelvoran::testing
