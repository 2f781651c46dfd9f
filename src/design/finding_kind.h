#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelvoran {

// What the finished circuit does that its computation does not foresee, most
// severe first; a design's findings come in this order.
enum class FindingKind : std::uint8_t {
  // The circuit will not time: the pulse is shorter than the transistor's
  // switching lets it be, or R2 leaves Q2 too little base current to hold
  // the circuit at rest.
  kSwitchingTooSlow,
  kBaseStarved,
  // Q1 cannot take C1's discharge as the pulse starts: the timing law no
  // longer holds.
  kQ1Starved,
  // The circuit may time, or give a short pulse or none: R2 leaves Q2 a
  // little less base current than it needs, Q2's junction breaks down a
  // little with no remedy to hold it, or the pulse is so near the shortest
  // the part times that a shorter trigger may not fire it.
  kPulseUncertain,
  kPulseUncertainBreakdown,
  kPulseUncertainTrigger,
  // Q2's base is thrown about V - 0.72 V below its emitter when the pulse
  // starts, past the part's emitter-base rating.
  kBaseEmitterReverse,
  // A transistor's collector-emitter or collector-base peak above 90 % of
  // its rating: both peaks, both ratings.
  kQ1VoltagePeaks,
  kQ2VoltagePeaks,
  // Q1 takes R1's current and R2's through C1 when the pulse starts.
  kCollectorCurrent,
  // R2 carries (V - Vrest)^2 / R2 all the time the circuit rests, and about
  // twice that on average over a pulse, which heats it more where the pulse
  // is long.
  kTimingResistorPower,
  kTimingResistorPulsePower,
  // Below 10 us the switching adds a few percent to the pulse.
  kShortPulse,
  // C1 of 1000 uF and more is electrolytic; its leakage shortens the pulse.
  kElectrolyticLeakage,
  // The voltage C1 works at, and the rating to buy.
  kCapacitorVoltage,
  // Notes for planning with the circuit rather than faults of it: the
  // worst-case band of the pulse, an R2 of the same series that comes
  // nearer the asked pulse, and how soon the circuit can be triggered again.
  kPulseBand,
  kNoPulseBand,
  kCloserTimingResistor,
  kRecovery,
  kCount,
};

inline constexpr std::size_t kFindingKindCount = static_cast<std::size_t>(FindingKind::kCount);

// How a figure or a limit is written into a finding's line.
enum class FigureForm : std::uint8_t {
  kNone,
  kVolts,           // one decimal: "11.2"
  kWholeVolts,      // a rating: "3"
  kWatts,           // two decimals: "0.42"
  kResistorRating,  // "1/2", "1", ... "50"
  kAmperes,         // three digits and a prefix: "1.52 A", "35 uA"
  kSeconds,         // three digits and a prefix: "41.2 s", "5 us"
  kPercent,         // a tolerance: "5", "10"
  kSignedPercent,   // a difference: "+1", "-4"
  kOhms,            // a resistor as it is bought: "13K", "2.2M"
};

// Everything about one kind of finding: the part it concerns, its name and
// units in JSON, and its line. In a line {F0} and {F1} stand for the figures,
// {L0} and {L1} for the limits, {P} for the transistor the computation chose,
// {T} for the one to build with, {R} for the advised replacement, {D} for
// the end of the base diode that goes to Q2's base, {O} for the base-emitter
// resistor, {W} for why the pulse has no worst-case band, {K} for the
// coldest temperature the band holds from, {Z} for how far it takes the law
// to lie where that is more than usual.
struct FindingFacts {
  FindingKind kind;
  std::string_view part;  // "Q1", "Q2", "R2", "C1"
  std::string_view jsonName;
  std::string_view figureUnit;
  std::string_view limitUnit;
  std::array<FigureForm, 2> figureForms;
  std::array<FigureForm, 2> limitForms;
  std::string_view text;
  // The line of a finding whose variant flag is set; empty where the kind
  // has no variant.
  std::string_view variantText;
};

inline constexpr std::array<FindingFacts, kFindingKindCount> kFindingFacts{{
    {FindingKind::kSwitchingTooSlow,
     "Q2",
     "switching_too_slow",
     "s",
     "s",
     {FigureForm::kSeconds, FigureForm::kNone},
     {FigureForm::kSeconds, FigureForm::kNone},
     "Will not time: under {L0} the {T}'s own switching sets the pulse",
     {}},
    {FindingKind::kBaseStarved,
     "Q2",
     "base_starved",
     "A",
     "A",
     {FigureForm::kAmperes, FigureForm::kNone},
     {FigureForm::kAmperes, FigureForm::kNone},
     "Will not time: R2 gives Q2 {F0} of base current, it needs {L0}",
     {}},
    {FindingKind::kQ1Starved,
     "Q1",
     "collector_starved",
     "A",
     "A",
     {FigureForm::kAmperes, FigureForm::kNone},
     {FigureForm::kAmperes, FigureForm::kNone},
     "Will not time as computed: Q1 must take {F0}, its base allows {L0}",
     {}},
    {FindingKind::kPulseUncertain,
     "Q2",
     "pulse_uncertain",
     "s",
     "A",
     {FigureForm::kSeconds, FigureForm::kAmperes},
     {FigureForm::kAmperes, FigureForm::kNone},
     "Pulse uncertain, none to {F0}: R2 gives Q2 {F1}, it needs {L0}",
     {}},
    {FindingKind::kPulseUncertainBreakdown,
     "Q2",
     "pulse_uncertain",
     "s",
     "V",
     {FigureForm::kSeconds, FigureForm::kNone},
     {FigureForm::kNone, FigureForm::kNone},
     "Pulse uncertain, none to {F0}: Q2's base breaks down a little",
     {}},
    {FindingKind::kPulseUncertainTrigger,
     "Q2",
     "pulse_uncertain",
     "s",
     "s",
     {FigureForm::kSeconds, FigureForm::kNone},
     {FigureForm::kSeconds, FigureForm::kNone},
     "Pulse uncertain, none to {F0}: so near {L0} a short trigger may fail",
     {}},
    {FindingKind::kBaseEmitterReverse,
     "Q2",
     "base_emitter_reverse",
     "V",
     "V",
     {FigureForm::kVolts, FigureForm::kNone},
     {FigureForm::kWholeVolts, FigureForm::kNone},
     "Q2 base reverse {F0} V, rated {L0} V: 1N4148 {D} to base, {O} B-E",
     "Q2 base reverse {F0} V, rated {L0} V: it breaks down, no remedy suits it"},
    {FindingKind::kQ1VoltagePeaks,
     "Q1",
     "voltage_peaks",
     "V",
     "V",
     {FigureForm::kVolts, FigureForm::kVolts},
     {FigureForm::kWholeVolts, FigureForm::kWholeVolts},
     "Q1 C-E {F0} V, C-B {F1} V; {P} rated {L0}, {L1} V: use {R} for both",
     "Q1 C-E {F0} V, C-B {F1} V; {P} rated {L0}, {L1} V: no listed part will do"},
    {FindingKind::kQ2VoltagePeaks,
     "Q2",
     "voltage_peaks",
     "V",
     "V",
     {FigureForm::kVolts, FigureForm::kVolts},
     {FigureForm::kWholeVolts, FigureForm::kWholeVolts},
     "Q2 C-E {F0} V, C-B {F1} V; {P} rated {L0}, {L1} V: use {R} for both",
     "Q2 C-E {F0} V, C-B {F1} V; {P} rated {L0}, {L1} V: no listed part will do"},
    {FindingKind::kCollectorCurrent,
     "Q1",
     "collector_current",
     "A",
     "A",
     {FigureForm::kAmperes, FigureForm::kNone},
     {FigureForm::kAmperes, FigureForm::kNone},
     "Q1 collector current peaks up to {F0}, over the {T}'s {L0} rating",
     {}},
    {FindingKind::kTimingResistorPower,
     "R2",
     "power",
     "W",
     "W",
     {FigureForm::kWatts, FigureForm::kNone},
     {FigureForm::kResistorRating, FigureForm::kNone},
     "R2 dissipates {F0} W: use a resistor rated {L0} W or more",
     "R2 dissipates {F0} W: more than a 50 W resistor can take"},
    {FindingKind::kTimingResistorPulsePower,
     "R2",
     "pulse_power",
     "W",
     "W",
     {FigureForm::kWatts, FigureForm::kWatts},
     {FigureForm::kResistorRating, FigureForm::kNone},
     "R2 dissipates {F0} W over the pulse, {F1} W at rest: use {L0} W or more",
     "R2 dissipates {F0} W over the pulse, {F1} W at rest: more than 50 W"},
    {FindingKind::kShortPulse,
     "Q2",
     "short_pulse",
     "s",
     "s",
     {FigureForm::kNone, FigureForm::kNone},
     {FigureForm::kNone, FigureForm::kNone},
     "Pulse under 10 us: the transistors' switching adds a little to it",
     {}},
    {FindingKind::kElectrolyticLeakage,
     "C1",
     "leakage",
     "s",
     "A",
     {FigureForm::kSeconds, FigureForm::kAmperes},
     {FigureForm::kAmperes, FigureForm::kNone},
     "C1 leaks up to {F1}: {F0} then; buy one leaking under {L0}",
     "C1 leaks up to {F1}: no sure pulse then; buy one leaking under {L0}"},
    {FindingKind::kCapacitorVoltage,
     "C1",
     "working_voltage",
     "V",
     "V",
     {FigureForm::kVolts, FigureForm::kVolts},
     {FigureForm::kWholeVolts, FigureForm::kNone},
     "C1 works at {F0} V: use a capacitor rated {L0} V or more",
     "C1 works at {F0} V, reversed {F1} V: bipolar electrolytic, {L0} V or more"},
    {FindingKind::kPulseBand,
     "R2",
     "pulse_band",
     "s",
     "%",
     {FigureForm::kSeconds, FigureForm::kSeconds},
     {FigureForm::kPercent, FigureForm::kPercent},
     "Worst case {F0} to {F1}: R2 +/-{L0}%, C1 +/-{L1}%, {K} to 70 C",
     "Worst case {F0} to {F1}: R2 +/-{L0}%, C1 +/-{L1}%, {K}-70 C, law {Z}"},
    {FindingKind::kNoPulseBand,
     "R2",
     "no_pulse_band",
     "s",
     "s",
     {FigureForm::kNone, FigureForm::kNone},
     {FigureForm::kNone, FigureForm::kNone},
     "No worst case to plan with: {W}",
     {}},
    {FindingKind::kCloserTimingResistor,
     "R2",
     "closer_r2",
     "ohms",
     "%",
     {FigureForm::kOhms, FigureForm::kSeconds},
     {FigureForm::kSignedPercent, FigureForm::kNone},
     "R2 {F0} from the same series instead gives {F1} ({L0}%)",
     {}},
    {FindingKind::kRecovery,
     "C1",
     "recovery",
     "s",
     "s",
     {FigureForm::kSeconds, FigureForm::kSeconds},
     {FigureForm::kNone, FigureForm::kNone},
     "C1 recharges {F0} after a pulse: trigger at most once every {F1}",
     {}},
}};

// A kind without its part, its JSON name or its line does not compile, nor a
// row out of the enumeration's order.
consteval bool EveryKindDescribed() {
  for (std::size_t index = 0; index < kFindingKindCount; ++index) {
    const FindingFacts& facts = kFindingFacts[index];
    if (static_cast<std::size_t>(facts.kind) != index) return false;
    if (facts.part.empty() || facts.jsonName.empty() || facts.text.empty()) return false;
  }
  return true;
}
static_assert(EveryKindDescribed());

constexpr const FindingFacts& FactsOf(FindingKind kind) {
  return kFindingFacts[static_cast<std::size_t>(kind)];
}

// The kinds that stand for the pulse where it is uncertain.
constexpr bool IsUncertainPulse(FindingKind kind) {
  return kind == FindingKind::kPulseUncertain || kind == FindingKind::kPulseUncertainBreakdown ||
         kind == FindingKind::kPulseUncertainTrigger;
}

}  // namespace kelvoran
