#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "design/finding_kind.h"
#include "design/pulse_range.h"
#include "design/series_values.h"
#include "design_record/monostable_design.h"

namespace kelvoran {

// One finding and its figures, in SI units (volts, amperes, watts, seconds);
// the finding's row of kFindingFacts says what each one is.
struct Finding {
  FindingKind kind;
  std::array<float, 2> figures{};
  std::array<float, 2> limits{};
  // The kind's other line applies: no replacement part, no resistor rating,
  // no pulse left, an electrolytic C1.
  bool variant = false;
};

// What the check advises building instead of the circuit as drawn. Q1 and Q2
// are always the same part.
struct DesignAdvice {
  // The part to build Q1 and Q2 with: the chosen one, or a higher-voltage
  // part where the chosen one would pass a voltage rating.
  std::string_view transistorPart;
  bool transistorReplaced = false;
  // A diode in series with Q2's base and a resistor from Q2's base to its
  // emitter, where Q2's base would be driven past its emitter-base rating.
  std::string_view baseDiodePart;  // empty where none is advised
  float baseEmitterOhms = 0;       // 0 where none is advised

  bool baseRemedy() const { return !baseDiodePart.empty(); }
};

// Another R2 of the design's series and the pulse it gives with the rest of
// the circuit as advised.
struct CloserTimingResistor {
  float ohms;
  float pulseSeconds;
  int differencePercent;
};

// Why a pulse that times has no worst-case band.
enum class BandWithheld : std::uint8_t {
  kNone,
  kColdStarved,    // R2 at the top of its tolerance starves a cold Q2
  kColdQ1Starved,  // a cold Q1 cannot take the start of the pulse
};

struct DesignCheck {
  // The most findings one design gives: one of each kind of fault, but for a
  // circuit that will not time its verdict in place of the short pulse and
  // the leakage.
  static constexpr std::size_t kMostFindings = 8;

  // The part the computation chose, which the panel shows.
  std::string transistorPart;
  DesignAdvice advice;
  bool pnp = false;
  float askedPulseSeconds = 0;
  // The pulse of the circuit as advised; none where it will not time.
  std::optional<float> expectedPulseSeconds;
  // The expected pulse against the required one, in whole percent.
  int pulseDifferencePercent = 0;
  // Most severe first: in the order of FindingKind.
  std::vector<Finding> found;

  // Where the circuit times: the shortest and longest pulse over the parts'
  // tolerances and the temperatures of the assumptions, a closer R2 where
  // the series has one, and the time C1 needs after a pulse before a trigger
  // gives a full one again.
  PulseBandAssumptions bandAssumptions{};
  std::optional<PulseBand> band;
  BandWithheld bandWithheld = BandWithheld::kNone;
  std::optional<CloserTimingResistor> closerTimingResistor;
  std::optional<float> recoverySeconds;
  // The same as notes for the screen: band (or why there is none), closer
  // R2, recovery, in order.
  std::vector<Finding> noted;

  bool willTime() const { return expectedPulseSeconds.has_value(); }
  // C1 as the check takes it to be bought, which the band assumes and every
  // output names.
  const CapacitorKind& capacitor() const { return bandAssumptions.capacitor; }
  std::span<const Finding> findings() const& { return found; }
  // A span into a temporary check would dangle ("for (f : CheckDesign(d, s).findings())").
  std::span<const Finding> findings() const&& = delete;
  std::span<const Finding> notes() const& { return noted; }
  std::span<const Finding> notes() const&& = delete;
};

// Checks a finished design (after the standard values are set): a pure
// function of its form, supply magnitude, pulse, part, standard resistors and
// timing capacitor, and of its series' values, where it looks for a closer
// R2. Every figure is for the circuit built as advised.
DesignCheck CheckDesign(const MonostableDesign& design, const SeriesValues& series);

// The screen's texts, at most 74 characters each:
// "Expected pulse with these parts: .0011 Sec (+10%)"; where the circuit will
// not time, the finding that says why.
std::string ExpectedPulseLine(const DesignCheck& check);
// The same with the band after it as percentages of the asked pulse, for a
// screen without a row of its own for the band:
// "Expected pulse with these parts: .0011 Sec (+10%), worst -4..+25%", or
// ", no worst case" where it has none.
std::string ExpectedPulseLineWithBand(const DesignCheck& check);
// "Q2 base reverse 11.3 V, rated 3 V: 1N4148 cathode to base, 56K B-E"
std::string FindingLine(const DesignCheck& check, const Finding& finding);
// A figure rounded as its line shows it.
float ShownFigure(float value, FigureForm form);
// The findings shown below the expected pulse's line: all of them, but the
// one that already stands in its place.
std::span<const Finding> FindingsBelowPulse(const DesignCheck& check);

}  // namespace kelvoran
