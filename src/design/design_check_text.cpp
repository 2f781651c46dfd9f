#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "console/number_text.h"
#include "design/design_check.h"
#include "design/resistor_power_ratings.h"
#include "quantity_text/si_text.h"

namespace kelvoran {

namespace {

// A single byte, so it can go through %c; text holding it is not valid UTF-8.
constexpr char kOhmSign = static_cast<char>(234);

// Past this a figure is written with a power of ten: its digits would say
// no more.
constexpr double kLargestInDigits = 1e6;

std::string Decimals(double value, int decimals) {
  std::array<char, 32> text{};
  if (std::fabs(value) >= kLargestInDigits) {
    std::snprintf(text.data(), text.size(), "%.3g", value);
    return text.data();
  }
  std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
  return text.data();
}

// Three significant digits and the prefix that leaves one to three digits
// before the point, in the screen's ASCII: "41.2 s", "1.52 A", "35 uA",
// "7749 s".
constexpr SiStyle kFigureStyle{.significant = 3,
                               .trailingZeros = false,
                               .largestExponent = 0,
                               .micro = "u",
                               .wholeDigitsPastLargest = true,
                               .zeroBelowPico = false};

std::string ResistorValue(float ohms);

std::string Signed(int value) {
  std::array<char, 16> text{};
  // The plus flag gives zero a sign too: "+0".
  std::snprintf(text.data(), text.size(), "%+d", value);
  return text.data();
}

std::string Written(float value, FigureForm form) {
  switch (form) {
    case FigureForm::kVolts:
      return Decimals(value, 1);
    case FigureForm::kWholeVolts:
      return value == std::floor(value) ? Decimals(value, 0) : Decimals(value, 1);
    case FigureForm::kWatts:
      return Decimals(value, 2);
    case FigureForm::kResistorRating:
      for (const ResistorPowerRating& rating : kResistorPowerRatings) {
        if (rating.watts == value) return std::string(rating.text);
      }
      return Decimals(value, 2);
    case FigureForm::kAmperes:
      return SiText(value, "A", kFigureStyle);
    case FigureForm::kSeconds:
      return SiText(value, "s", kFigureStyle);
    case FigureForm::kPercent:
      return Decimals(value, value == std::floor(value) ? 0 : 1);
    case FigureForm::kSignedPercent:
      return Signed(static_cast<int>(value));
    case FigureForm::kOhms:
      return ResistorValue(value);
    case FigureForm::kNone:
      break;
  }
  return {};
}

// A resistor as a builder reads its value: "680" and the ohm sign, "56K",
// "2.2M".
std::string ResistorValue(float ohms) {
  const double value = ohms;
  std::array<char, 32> text{};
  if (value >= 1e6) {
    std::snprintf(text.data(), text.size(), "%gM", value / 1e6);
  } else if (value >= 1e3) {
    std::snprintf(text.data(), text.size(), "%gK", value / 1e3);
  } else {
    std::snprintf(text.data(), text.size(), "%g%c", value, kOhmSign);
  }
  return text.data();
}

// Three significant digits, as the line shows the expected pulse.
float ThreeSignificantDigits(float value) {
  // The logarithm below needs a positive, finite value; zero, negatives, infinity and NaN go back
  // unchanged.
  if (!(value > 0) || !std::isfinite(value)) return value;
  const int leadingPower = static_cast<int>(std::floor(std::log10(static_cast<double>(value))));
  // Moves the third significant digit to the units place: 0.0011234 has leading power -3, so the
  // scale is 10^5, 112.34 rounds to 112 and the result is 0.00112.
  const double scale = std::pow(10.0, 2 - leadingPower);
  return static_cast<float>(std::round(static_cast<double>(value) * scale) / scale);
}

// How far the law may lie, as percentages: "+/-3%", "-1.5/+6%".
std::string LawMarginText(const PulseBandAssumptions& assumed) {
  const auto percent = [](float value) {
    return Decimals(value, value == std::floor(value) ? 0 : 1);
  };
  std::string text;
  if (assumed.lawLowPercent == assumed.lawHighPercent) {
    text.append("+/-").append(percent(assumed.lawLowPercent));
  } else {
    text.append("-").append(percent(assumed.lawLowPercent));
    text.append("/+").append(percent(assumed.lawHighPercent));
  }
  return text.append("%");
}

std::string WhyNoBandText(const DesignCheck& check) {
  switch (check.bandWithheld) {
    case BandWithheld::kColdStarved:
      return "a cold Q2 would starve with R2 at its top";
    case BandWithheld::kColdQ1Starved:
      return "a cold Q1 could not take the pulse's start";
    case BandWithheld::kNone:
      break;
  }
  return {};
}

// What a placeholder of a line stands for.
std::string Placeholder(const DesignCheck& check, const Finding& finding, char name, char index) {
  const FindingFacts& facts = FactsOf(finding.kind);
  const auto slot = static_cast<std::size_t>(index - '0');
  switch (name) {
    case 'F':
      return Written(finding.figures.at(slot), facts.figureForms.at(slot));
    case 'L':
      return Written(finding.limits.at(slot), facts.limitForms.at(slot));
    case 'P':
      return check.transistorPart;
    case 'T':
    case 'R':
      return std::string(check.advice.transistorPart);
    case 'D':
      // The diode conducts from the timing node into Q2's base in the NPN
      // form and the other way round in the PNP form.
      return check.pnp ? "anode" : "cathode";
    case 'O':
      return ResistorValue(check.advice.baseEmitterOhms);
    case 'W':
      return WhyNoBandText(check);
    case 'K':
      return Decimals(check.bandAssumptions.coldestCelsius, 0);
    case 'Z':
      return LawMarginText(check.bandAssumptions);
    default:
      return {};
  }
}

}  // namespace

std::string ExpectedPulseLine(const DesignCheck& check) {
  // Needs at least one finding when there is no expected pulse, and counts on the one that stops
  // the timing being first.
  if (!check.willTime()) return FindingLine(check, check.findings().front());
  std::string line = "Expected pulse with these parts:";
  // No space is added after the colon; the line leaves that to FormatNumber.
  line += console::FormatNumber(ThreeSignificantDigits(*check.expectedPulseSeconds));
  line += " Sec (" + Signed(check.pulseDifferencePercent) + "%)";
  return line;
}

std::string ExpectedPulseLineWithBand(const DesignCheck& check) {
  std::string line = ExpectedPulseLine(check);
  // Tested before the band, so a withheld band is always announced; a check with neither a reason
  // nor a band gets the plain line.
  if (check.bandWithheld != BandWithheld::kNone) return line + ", no worst case";
  if (!check.band) return line;
  const auto percent = [&](double seconds) {
    // Measured from the asked pulse, not the expected one: asked 1 ms with a band of 0.96 to 1.25
    // ms gives "-4..+25%". The asked pulse must not be zero.
    return static_cast<int>(std::lround((seconds / check.askedPulseSeconds - 1) * 100));
  };
  return line + ", worst " + Signed(percent(check.band->lowSeconds)) + ".." +
         Signed(percent(check.band->highSeconds)) + "%";
}

std::string FindingLine(const DesignCheck& check, const Finding& finding) {
  const FindingFacts& facts = FactsOf(finding.kind);
  const std::string_view text =
      finding.variant && !facts.variantText.empty() ? facts.variantText : facts.text;
  std::string line;
  line.reserve(80);
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '{' && at + 2 < text.size()) {
      const std::size_t end = text.find('}', at);
      // In "{F0}" the closing brace is three places on, so the digit is the index; in "{P}" it is
      // two places on and the index defaults to '0'.
      const char index = end == at + 3 ? text[at + 2] : '0';
      line += Placeholder(check, finding, text[at + 1], index);
      // Stops on the closing brace, which the loop's increment then steps over. Every line in
      // kFindingFacts closes the braces it opens, and the jump depends on that.
      at = end;
      continue;
    }
    line += text[at];
  }
  return line;
}

// Volts keep one decimal, watts two, amperes and seconds three significant digits: 11.26 V gives
// 11.3. Other forms, such as ratings, ohms and percentages, come back as they are.
float ShownFigure(float value, FigureForm form) {
  switch (form) {
    case FigureForm::kVolts:
      return static_cast<float>(std::round(static_cast<double>(value) * 10) / 10);
    case FigureForm::kWatts:
      return static_cast<float>(std::round(static_cast<double>(value) * 100) / 100);
    case FigureForm::kAmperes:
    case FigureForm::kSeconds:
      return ThreeSignificantDigits(value);
    default:
      return value;
  }
}

std::span<const Finding> FindingsBelowPulse(const DesignCheck& check) {
  // Dropping one needs a finding to be there, as in ExpectedPulseLine: three findings on a circuit
  // that will not time leave the last two. The span points into the check, which must outlive it.
  return check.findings().subspan(check.willTime() ? 0 : 1);
}

}  // namespace kelvoran
