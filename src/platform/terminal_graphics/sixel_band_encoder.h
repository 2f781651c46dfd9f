#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen_image.h"
#include "platform/terminal_graphics/sixel_writer.h"

namespace kelvoran::platform::terminal_graphics::sixel {

// One weighting of the search for a band's base colours, in estimated bytes.
struct BaseWeights {
  int baseSwitch;  // starting a new base run: a register switch and a repeat
  int runStart;    // starting a run laid over the base: a switch and a skip
  // Whether a sixel that changes costs the bytes of its repeat over its
  // columns, or one byte.
  bool repeatBytes;
};

// One way to write a band, for a register of any colour before it: the
// string selects its first colour itself, which a band after one that left
// that colour current may leave out.
struct BandString {
  std::string text;
  int first = -1;           // the colour selected first, or -1 where it paints nothing
  std::size_t firstAt = 0;  // where that selection starts in the text
  std::size_t firstBytes = 0;
  int last = -1;      // the colour current at its end
  int endColumn = 0;  // the column after the last sixel of its last line
  int reach = 0;      // the column after the rightmost sixel it places
};

// Writes the bands of six pixel rows of one image, top to bottom.
//
// Each column of a band gets a base colour painted as whole sixels, runs of
// equal base colour written as one repeat; every pixel whose colour is not its
// column's base is then painted over it in its own colour, the runs of all
// colours packed left to right into as few sixel lines as fit. Tried for the
// base: the band's most common colour in every column; each column's own most
// common colour; and bases found by a shortest-path search over the columns
// that weighs base switches against the sixels laid over them (a black text
// patch on blue then gets a black base with only the glyphs over it), under a
// few weightings. The lines after the base line go in every order, for the
// colours a band may begin and end in. A band is handled as spans of equal
// columns, so the work grows with its detail, not its width.
//
// A band encoder may be given a colour to leave unpainted, for a string whose
// unpainted pixels the terminal fills with that colour: its pixels are then
// never painted, a base covers only the other pixels of its columns, and a
// column may have no base at all.
class BandEncoder {
 public:
  explicit BandEncoder(int width, std::optional<int> unpainted = std::nullopt);

  // The shortest ways found to write the band whose top row is `top`, each
  // the shortest of those that begin and end in their colours. The writer
  // holds the registers, with every colour of the band defined.
  const std::vector<BandString>& Encode(const IndexedImage& image, int top,
                                        const SixelWriter& registers);

 private:
  // Columns of a band whose six pixels are the same in each.
  struct Span {
    int begin;
    int end;
    int length() const { return end - begin; }
  };
  // Spans [first, last) of one colour's sixels laid over the base.
  struct PaintRun {
    int colour;
    int first;
    int last;
    int begin;  // the first column
  };
  // How a colour's sixel in a span goes on from the span before, for the search.
  enum Step : std::uint8_t { kEmpty, kRepeat, kChange, kStart };

  // The weightings tried, each a search of its own, measured on the design
  // screens as the few that find nearly all a search of every weighting from
  // 1 to 12 finds.
  static constexpr BaseWeights kPaintedWeights[] = {
      {3, 2, false}, {5, 5, false}, {3, 3, true}, {1, 2, true}, {5, 3, false}};
  static constexpr BaseWeights kUnpaintedWeights[] = {
      {5, 1, true}, {2, 1, true}, {2, 3, false}, {3, 1, true}};

  std::size_t SpanCount() const { return spans_.size(); }
  // Colour c's sixel in span s.
  std::uint8_t Mask(int colour, std::size_t span) const {
    return masks_[static_cast<std::size_t>(colour) * SpanCount() + span];
  }
  // Colour c's sixel in span s as laid over the base: empty where c is the
  // base or left unpainted.
  std::uint8_t Over(int colour, std::size_t span) const {
    return base_[span] == colour || colour == unpainted_ ? 0 : Mask(colour, span);
  }
  // The base's sixel in span s: every pixel but those left unpainted.
  std::uint8_t BasePaint(std::size_t span) const {
    if (base_[span] == unpainted_) return 0;
    return unpainted_ < 0 ? whole_ : whole_ & ~Mask(unpainted_, span);
  }

  void Gather(const std::uint8_t* pixels, int rows);
  int MostCommonColour() const;
  void ColumnBase(int rows);
  void ClassifySteps();
  void SearchBase(const BaseWeights& weights);
  // Writes the band with the bases chosen and keeps each order of its lines
  // that is the shortest way yet of its first and last colours.
  void Try(const SixelWriter& registers);
  // Writes the band with the bases chosen as lines of sixels, the base line first.
  void Write(const SixelWriter& registers);
  SixelWriter StartLine(const SixelWriter& registers);
  void EndLine(const SixelWriter& writer, int cursor);
  void CollectRuns();
  // Writes the run from the cursor on; returns the column after it.
  int WriteRun(const PaintRun& run, int cursor, SixelWriter& writer, std::string& out) const;
  void PackRuns(const SixelWriter& registers);
  int RunEnd(const PaintRun& run) const {
    return spans_[static_cast<std::size_t>(run.last) - 1].end;
  }

  int width_;
  int unpainted_;                      // the colour left unpainted, or -1
  std::uint8_t whole_ = 0;             // the sixel of all the band's rows
  std::vector<std::uint8_t> changes_;  // 1 where a column differs from the one before
  std::vector<Span> spans_;
  std::vector<std::uint8_t> masks_;  // by colour, then span
  std::array<int, kColours> counts_{};
  std::vector<int> present_;
  std::vector<std::uint8_t> base_;    // by span
  std::vector<std::uint8_t> choice_;  // by span, then base: the base of the span before
  std::vector<std::uint8_t> steps_;   // by present colour, then span
  std::vector<PaintRun> runs_;
  std::vector<std::uint8_t> done_;
  // One line of sixels, which selects its first colour itself.
  struct SixelLine {
    std::string text;
    int first = -1;
    std::size_t firstAt = 0;
    std::size_t firstBytes = 0;
    int last = -1;
    int end = 0;  // the column after its last sixel
  };
  std::vector<SixelLine> lines_;
  std::size_t lineCount_ = 0;
  std::vector<std::size_t> order_;  // of the lines after the base line
  std::vector<BandString> found_;
  int previousRows_ = 0;
};

}  // namespace kelvoran::platform::terminal_graphics::sixel
