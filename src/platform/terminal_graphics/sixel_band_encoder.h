#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen_image.h"
#include "platform/terminal_graphics/sixel_writer.h"

namespace kelvoran::platform::terminal_graphics::sixel {

// Weights of the search for a band's base colours, in estimated bytes.
struct BaseWeights {
  int baseSwitch;  // starting a new base run: a register switch and a repeat
  int runStart;    // starting a run laid over the base: a switch and a skip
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
// patch on blue then gets a black base with only the glyphs over it). The
// shortest encoding wins. A band is handled as spans of equal columns, so the
// work grows with its detail, not its width.
//
// A band encoder may be given a colour to leave unpainted, for a string whose
// unpainted pixels the terminal fills with that colour: its pixels are then
// never painted, a base covers only the other pixels of its columns, and a
// column may have no base at all.
class BandEncoder {
 public:
  explicit BandEncoder(int width, std::optional<int> unpainted = std::nullopt);

  // Appends the band whose top row is `top`.
  void Encode(const IndexedImage& image, int top, SixelWriter& writer, std::string& out);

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

  // Ten weightings, each a search of its own: over black, three more than
  // the first three took 2 % off (about 1 ms more for the design screen).
  static constexpr BaseWeights kWeights[] = {{3, 2}, {6, 3}, {4, 4},  {2, 2}, {8, 3},
                                             {5, 5}, {3, 4}, {10, 6}, {2, 3}, {4, 2}};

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
  void Write(SixelWriter& writer, std::string& out);
  void CollectRuns();
  // Writes the run from the cursor on; returns the column after it.
  int WriteRun(const PaintRun& run, int cursor, SixelWriter& writer, std::string& out) const;
  void PackRuns(SixelWriter& writer, std::string& out);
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
  std::string best_, trial_;
  int previousRows_ = 0;
  SixelWriter writerBefore_, writerAfter_;
};

}  // namespace kelvoran::platform::terminal_graphics::sixel
