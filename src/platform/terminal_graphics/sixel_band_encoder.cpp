#include "platform/terminal_graphics/sixel_band_encoder.h"

#include <algorithm>

namespace kelvoran::platform::terminal_graphics::sixel {

namespace {

// Pixels set in each sixel bit mask.
constexpr std::array<std::uint8_t, 64> kBitCounts = [] {
  std::array<std::uint8_t, 64> counts{};
  for (int mask = 0; mask < 64; ++mask)
    for (int bit = 0; bit < kBandRows; ++bit)
      counts[static_cast<std::size_t>(mask)] += (mask >> bit) & 1;
  return counts;
}();

}  // namespace

BandEncoder::BandEncoder(int width, std::optional<int> unpainted)
    : width_(width),
      unpainted_(unpainted.value_or(-1)),
      changes_(static_cast<std::size_t>(width)),
      masks_(static_cast<std::size_t>(kColours) * static_cast<std::size_t>(width)) {}

const std::vector<BandString>& BandEncoder::Encode(const IndexedImage& image, int top,
                                                   const SixelWriter& registers) {
  const int rows = std::min(kBandRows, image.height - top);
  // A band that repeats the one before it is written the same ways.
  const std::uint8_t* pixels =
      image.pixels.data() + static_cast<std::size_t>(top) * static_cast<std::size_t>(width_);
  const auto bandBytes = static_cast<std::size_t>(rows) * static_cast<std::size_t>(width_);
  if (top > 0 && rows == previousRows_ &&
      std::equal(pixels, pixels + bandBytes, pixels - bandBytes)) {
    return found_;
  }
  previousRows_ = rows;
  found_.clear();
  Gather(pixels, rows);
  whole_ = static_cast<std::uint8_t>((1 << rows) - 1);

  std::fill(base_.begin(), base_.end(), static_cast<std::uint8_t>(MostCommonColour()));
  Try(registers);
  if (present_.size() > 1) {
    ColumnBase(rows);
    Try(registers);
    ClassifySteps();
    const auto search = [&](const auto& weightings) {
      for (const BaseWeights& weights : weightings) {
        SearchBase(weights);
        Try(registers);
      }
    };
    if (unpainted_ >= 0) {
      search(kUnpaintedWeights);
    } else {
      search(kPaintedWeights);
    }
  }
  return found_;
}

// The lines after the base line paint pixels no other line paints, so they
// may go in any order: the orders tried give the band other last colours,
// and a line that starts in the colour the one before it ends in selects it
// no more.
void BandEncoder::Try(const SixelWriter& registers) {
  Write(registers);
  const bool baseLine = !lines_[0].text.empty();
  order_.clear();
  for (std::size_t line = 1; line < lineCount_; ++line) order_.push_back(line);
  int reach = 0;
  for (std::size_t line = 0; line < lineCount_; ++line) reach = std::max(reach, lines_[line].end);
  constexpr std::size_t kOrderedLines = 4;  // more are kept in the order they were packed
  const bool reorder = order_.size() > 1 && order_.size() <= kOrderedLines;
  if (reorder) std::sort(order_.begin(), order_.end());
  do {
    std::size_t bytes = 0;
    const SixelLine* before = nullptr;
    const auto add = [&](const SixelLine& line) {
      bytes += line.text.size();
      if (before != nullptr) {
        ++bytes;
        if (line.first == before->last) bytes -= line.firstBytes;
      }
      before = &line;
    };
    if (baseLine) add(lines_[0]);
    for (const std::size_t line : order_) add(lines_[line]);
    const SixelLine* first = nullptr;
    if (baseLine) {
      first = &lines_.front();
    } else if (!order_.empty()) {
      first = &lines_[order_.front()];
    }
    const int firstColour = first != nullptr ? first->first : -1;
    const int lastColour = before != nullptr ? before->last : -1;
    auto kept = std::find_if(found_.begin(), found_.end(), [&](const BandString& way) {
      return way.first == firstColour && way.last == lastColour;
    });
    if (kept == found_.end()) {
      kept = found_.insert(found_.end(), BandString{});
    } else if (kept->text.size() <= bytes) {
      continue;
    }
    BandString& way = *kept;
    way.text.clear();
    way.first = firstColour;
    way.firstAt = first != nullptr ? first->firstAt : 0;
    way.firstBytes = first != nullptr ? first->firstBytes : 0;
    way.last = lastColour;
    way.endColumn = before != nullptr ? before->end : 0;
    way.reach = reach;
    before = nullptr;
    const auto append = [&](const SixelLine& line) {
      if (before == nullptr) {
        way.text = line.text;
      } else {
        way.text.push_back('$');
        if (line.first == before->last) {
          way.text.append(line.text, 0, line.firstAt);
          way.text.append(line.text, line.firstAt + line.firstBytes);
        } else {
          way.text.append(line.text);
        }
      }
      before = &line;
    };
    if (baseLine) append(lines_[0]);
    for (const std::size_t line : order_) append(lines_[line]);
  } while (reorder && std::next_permutation(order_.begin(), order_.end()));
}

void BandEncoder::Gather(const std::uint8_t* pixels, int rows) {
  const auto width = static_cast<std::size_t>(width_);
  std::fill(changes_.begin(), changes_.end(), 0);
  for (int row = 0; row < rows; ++row) {
    const std::uint8_t* line = pixels + static_cast<std::size_t>(row) * width;
    for (std::size_t x = 1; x < width; ++x) changes_[x] |= line[x] != line[x - 1];
  }
  spans_.clear();
  for (int x = 0; x < width_;) {
    int end = x + 1;
    while (end < width_ && changes_[static_cast<std::size_t>(end)] == 0) ++end;
    spans_.push_back({x, end});
    x = end;
  }

  const std::size_t count = SpanCount();
  std::fill(masks_.begin(), masks_.begin() + static_cast<std::ptrdiff_t>(kColours * count), 0);
  counts_.fill(0);
  for (int row = 0; row < rows; ++row) {
    const std::uint8_t* line = pixels + static_cast<std::size_t>(row) * width;
    const auto bit = static_cast<std::uint8_t>(1 << row);
    for (std::size_t s = 0; s < count; ++s) {
      const int colour = line[spans_[s].begin] & (kColours - 1);
      masks_[static_cast<std::size_t>(colour) * count + s] |= bit;
      counts_[static_cast<std::size_t>(colour)] += spans_[s].length();
    }
  }
  present_.clear();
  for (int colour = 0; colour < kColours; ++colour)
    if (counts_[static_cast<std::size_t>(colour)] > 0) present_.push_back(colour);
  base_.resize(count);
  choice_.resize(count * kColours);
}

int BandEncoder::MostCommonColour() const {
  int common = 0;
  for (int colour = 1; colour < kColours; ++colour)
    if (counts_[static_cast<std::size_t>(colour)] > counts_[static_cast<std::size_t>(common)])
      common = colour;
  return common;
}

// Each span's own most common colour; a tie keeps the base of the span before.
void BandEncoder::ColumnBase(int rows) {
  for (std::size_t s = 0; s < SpanCount(); ++s) {
    int best = s > 0 ? base_[s - 1] : MostCommonColour();
    int bestCount = kBitCounts[Mask(best, s)];
    for (const int colour : present_) {
      if (2 * bestCount >= rows) break;
      const int count = kBitCounts[Mask(colour, s)];
      if (count > bestCount) best = colour, bestCount = count;
    }
    base_[s] = static_cast<std::uint8_t>(best);
  }
}

void BandEncoder::ClassifySteps() {
  const std::size_t count = present_.size();
  steps_.resize(count * SpanCount());
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t s = 0; s < SpanCount(); ++s) {
      const std::uint8_t mask = Mask(present_[i], s);
      const std::uint8_t before = s > 0 ? Mask(present_[i], s - 1) : 0;
      Step step = kChange;
      if (mask == 0 || present_[i] == unpainted_) {
        step = kEmpty;
      } else if (before == 0) {
        step = kStart;
      } else if (mask == before) {
        step = kRepeat;
      }
      steps_[i * SpanCount() + s] = step;
    }
  }
}

// Chooses every span's base colour for the fewest estimated bytes: a sixel
// laid over the base costs nothing when it repeats the one before it (the
// repeat grows), a byte (or its repeat's bytes) when it changes, a run's
// start when the colour was not laid over just before; a change of base
// costs a switch. The base changes only where the columns do, as a change
// inside a span of equal columns cannot save anything.
void BandEncoder::SearchBase(const BaseWeights& weights) {
  // Measured on the design screens: 3 fits best of 0 to 8.
  constexpr int kBareSwitchSaving = 3;
  const std::size_t count = present_.size();
  const std::array<int, 4> goingOn{0, 0, 1, weights.runStart};
  const std::array<int, 4> starting{0, weights.runStart, weights.runStart, weights.runStart};
  std::array<int, kColours> cost{}, next{}, over{}, leaving{};
  for (std::size_t s = 0; s < SpanCount(); ++s) {
    // A new sixel over the span: one byte, or all its repeat's bytes.
    const int sixelBytes = weights.repeatBytes ? RunBytes(spans_[s].length()) : 1;
    int total = 0, starts = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t step = steps_[i * SpanCount() + s];
      const int newSixel = step == kChange || step == kStart ? sixelBytes - 1 : 0;
      starts += step == kStart;
      over[i] = goingOn[step] + newSixel;
      total += over[i];
      // From base i in the span before to another base: colour i's sixel
      // here starts a run.
      leaving[i] = cost[i] + weights.baseSwitch + starting[step] + newSixel - over[i];
    }
    if (s == 0) {
      for (std::size_t b = 0; b < count; ++b) cost[b] = weights.baseSwitch + total - over[b];
      continue;
    }
    // The two cheapest ways to leave a base, so each base finds the cheapest other one.
    std::size_t first = 0, second = 1;
    if (leaving[second] < leaving[first]) std::swap(first, second);
    for (std::size_t p = 2; p < count; ++p) {
      if (leaving[p] < leaving[first]) {
        second = first;
        first = p;
      } else if (leaving[p] < leaving[second]) {
        second = p;
      }
    }
    // Where black is left unpainted, a base's sixel changes with black's
    // pixels, a new sixel each time; the unpainted base goes on for nothing.
    const int paintChange =
        unpainted_ >= 0 && Mask(unpainted_, s) != Mask(unpainted_, s - 1) ? sixelBytes : 0;
    std::uint8_t* choice = choice_.data() + s * kColours;
    for (std::size_t b = 0; b < count; ++b) {
      const std::size_t other = b == first ? second : first;
      const bool bare = present_[b] == unpainted_;
      const int staying = cost[b] + (bare ? 0 : paintChange);
      // No base at all: the step over the columns costs less than a switch
      // of register and a run, and a run laid over them starts on the
      // base line, where no carriage return and no step lead to it.
      const int switching = leaving[other] - (bare ? kBareSwitchSaving : 0);
      const bool stay = staying <= switching;
      next[b] = (stay ? staying : switching) + total - over[b] - (bare ? starts : 0);
      choice[b] = static_cast<std::uint8_t>(stay ? b : other);
    }
    cost = next;
  }
  std::size_t state = 0;
  for (std::size_t b = 1; b < count; ++b)
    if (cost[b] < cost[state]) state = b;
  for (std::size_t s = SpanCount(); s-- > 0;) {
    base_[s] = static_cast<std::uint8_t>(present_[state]);
    if (s > 0) state = choice_[s * kColours + state];
  }
}

// The base line: each stretch of equal base and equal sixel as one run, the
// columns left unpainted as steps over them, none at the line's end. Runs
// laid over columns without a base fit into those steps on the same line;
// the other runs go on the lines after it.
void BandEncoder::Write(const SixelWriter& registers) {
  CollectRuns();
  done_.assign(runs_.size(), 0);
  lineCount_ = 0;
  SixelWriter writer = StartLine(registers);
  std::string& out = lines_[0].text;
  int cursor = 0;
  std::size_t next = 0;  // the first run that may still fit a step
  const auto fillStep = [&](int until) {
    for (; next < runs_.size() && runs_[next].begin < until; ++next) {
      const PaintRun& run = runs_[next];
      if (run.begin < cursor || RunEnd(run) > until) continue;
      bool free = true;
      for (int span = run.first; span < run.last && free; ++span)
        free = BasePaint(static_cast<std::size_t>(span)) == 0;
      if (!free) continue;
      cursor = WriteRun(run, cursor, writer, out);
      done_[next] = 1;
    }
  };
  for (std::size_t s = 0; s < SpanCount();) {
    const std::uint8_t paint = BasePaint(s);
    std::size_t end = s + 1;
    while (end < SpanCount() && base_[end] == base_[s] && BasePaint(end) == paint) ++end;
    if (paint != 0) {
      if (unpainted_ >= 0) fillStep(spans_[s].begin);
      AppendRun(out, kNoBits, spans_[s].begin - cursor);
      writer.Select(base_[s]);
      AppendRun(out, static_cast<char>(kNoBits + paint), spans_[end - 1].end - spans_[s].begin);
      cursor = spans_[end - 1].end;
    }
    s = end;
  }
  if (unpainted_ >= 0) fillStep(width_);
  EndLine(writer, cursor);
  PackRuns(registers);
}

SixelWriter BandEncoder::StartLine(const SixelWriter& registers) {
  if (lines_.size() <= lineCount_) lines_.resize(lineCount_ + 1);
  SixelLine& line = lines_[lineCount_];
  line.text.clear();
  SixelWriter writer = registers;
  writer.Redirect(line.text);
  writer.ForgetCurrent();
  return writer;
}

void BandEncoder::EndLine(const SixelWriter& writer, int cursor) {
  SixelLine& line = lines_[lineCount_++];
  line.first = writer.first();
  line.firstAt = writer.firstAt();
  line.firstBytes = line.first < 0 ? 0 : writer.SelectionBytes(line.first);
  line.last = writer.current();
  line.end = cursor;
}

void BandEncoder::CollectRuns() {
  runs_.clear();
  for (const int colour : present_) {
    for (std::size_t s = 0; s < SpanCount();) {
      if (Over(colour, s) == 0) {
        ++s;
        continue;
      }
      std::size_t end = s + 1;
      while (end < SpanCount() && Over(colour, end) != 0) ++end;
      runs_.push_back({colour, static_cast<int>(s), static_cast<int>(end), spans_[s].begin});
      s = end;
    }
  }
  std::sort(runs_.begin(), runs_.end(),
            [](const PaintRun& a, const PaintRun& b) { return a.begin < b.begin; });
}

int BandEncoder::WriteRun(const PaintRun& run, int cursor, SixelWriter& writer,
                          std::string& out) const {
  AppendRun(out, kNoBits, run.begin - cursor);
  writer.Select(run.colour);
  for (auto s = static_cast<std::size_t>(run.first); s < static_cast<std::size_t>(run.last);) {
    const std::uint8_t sixel = Over(run.colour, s);
    std::size_t end = s + 1;
    while (end < static_cast<std::size_t>(run.last) && Over(run.colour, end) == sixel) ++end;
    AppendRun(out, static_cast<char>(kNoBits + sixel), spans_[end - 1].end - spans_[s].begin);
    s = end;
  }
  return RunEnd(run);
}

// Fills sixel lines left to right, each time with the leftmost run that
// starts after the line's last one ends.
void BandEncoder::PackRuns(const SixelWriter& registers) {
  std::size_t left = static_cast<std::size_t>(std::count(done_.begin(), done_.end(), 0));
  while (left > 0) {
    SixelWriter writer = StartLine(registers);
    std::string& out = lines_[lineCount_].text;
    int cursor = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
      if (done_[i] != 0 || runs_[i].begin < cursor) continue;
      cursor = WriteRun(runs_[i], cursor, writer, out);
      done_[i] = 1;
      --left;
    }
    EndLine(writer, cursor);
  }
}

}  // namespace kelvoran::platform::terminal_graphics::sixel
