#pragma once

#include <array>
#include <span>
#include <string_view>

namespace kelvoran {

// The tests an entered supply voltage or pulse duration must pass, with the
// message that answers each. Both the entry dialog and the command line judge
// a design by them.

enum class Comparison { kBelow, kEqualTo, kAbove };

// One test of an entered value; the first rule of a list that rejects it
// gives the message.
struct Rejection {
  Comparison comparison;
  float bound;
  std::string_view message;
  std::string_view retryPrompt;
};

inline constexpr std::string_view kTryAgain = " Press <ENTER> to try again.";
inline constexpr std::string_view kTryAgainMisspelt = " Press <ENTER> to try agian.";

inline constexpr std::array<Rejection, 3> kNpnSupplyRejections{{
    {Comparison::kBelow, 0.0f, " NPN design requires +Vcc supply.          ", kTryAgain},
    {Comparison::kBelow, 3.0f, " The Supply shouldn't be less then 3 volts.", kTryAgain},
    {Comparison::kAbove, 40.0f, " Must be 40 volts or less for this design.", kTryAgain},
}};
inline constexpr std::array<Rejection, 3> kPnpSupplyRejections{{
    {Comparison::kAbove, 0.0f, " PNP design requires -Vcc supply.          ", kTryAgain},
    {Comparison::kAbove, -3.0f, " Supply shouldn't be more then -3 volts.   ", kTryAgain},
    {Comparison::kBelow, -80.0f, " Must be -80 volts or more for this design.", kTryAgain},
}};
// What both range messages say, without their trailing blanks.
inline constexpr std::string_view kBeyondDesignRange = "Beyond design range.";
// The two range messages differ only in their trailing blanks: 42 characters
// for a duration too short, 41 for one too long.
inline constexpr std::array<Rejection, 4> kPulseRejections{{
    {Comparison::kBelow, 0.0f, " Pluse duration must be positive.        ", kTryAgain},
    {Comparison::kEqualTo, 0.0f, " Pulse duration must be greater then 0.  ", kTryAgainMisspelt},
    {Comparison::kBelow, 1e-9f, " Beyond design range.                     ", kTryAgain},
    {Comparison::kAbove, 100000.0f, " Beyond design range.                    ", kTryAgain},
}};

// The supply rules of a design type: "P" is a PNP design, anything else NPN.
constexpr std::span<const Rejection> SupplyRejections(std::string_view designType) {
  if (designType == "P") return kPnpSupplyRejections;
  return kNpnSupplyRejections;
}

// Whether the rule rejects the value.
constexpr bool Rejects(const Rejection& rule, float value) {
  switch (rule.comparison) {
    case Comparison::kBelow:
      return value < rule.bound;
    case Comparison::kEqualTo:
      return value == rule.bound;
    case Comparison::kAbove:
      return value > rule.bound;
  }
  return false;
}

// The first rule that rejects the value, or nullptr when it passes them all.
constexpr const Rejection* FirstRejection(std::span<const Rejection> rules, float value) {
  for (const Rejection& rule : rules) {
    if (Rejects(rule, value)) return &rule;
  }
  return nullptr;
}

}  // namespace kelvoran
