#include "platform/terminal/frame_writer.h"

#include <string>

#include "platform/utf8.h"

namespace kelvoran::platform::terminal {

namespace {

// CSI n <final>, with n left out where it is 1.
std::string Relative(int count, char final) {
  std::string sequence = "\x1b[";
  if (count != 1) sequence += std::to_string(count);
  sequence += final;
  return sequence;
}

std::string Absolute(TerminalCell cell) {
  std::string sequence = "\x1b[";
  if (cell.row != 0 || cell.column != 0) sequence += std::to_string(cell.row + 1);
  if (cell.column != 0) sequence += ';' + std::to_string(cell.column + 1);
  sequence += 'H';
  return sequence;
}

// Within one row. The output is raw: CR goes to column 1 and BS one cell left.
std::string Horizontal(int from, int to) {
  if (from == to) return {};
  if (to == 0) return "\r";
  if (to == from - 1) return "\b";
  std::string relative = to > from ? Relative(to - from, 'C') : Relative(from - to, 'D');
  std::string absolute = "\x1b[" + std::to_string(to + 1) + 'G';
  return relative.size() <= absolute.size() ? relative : absolute;
}

// Within one column. A line feed only moves down: no output processing and
// never below the screen's own last row, so it cannot scroll.
std::string Vertical(int from, int to) {
  if (from == to) return {};
  if (to == from + 1) return "\n";
  return to > from ? Relative(to - from, 'B') : Relative(from - to, 'A');
}

}  // namespace

void FrameWriter::Begin(std::string& out, TerminalSize size) {
  out_ = &out;
  size_ = size;
}

std::string FrameWriter::Motion(TerminalCell cell) const {
  // Asked for every cell written, which mostly follows the one before.
  if (at_ && *at_ == cell) return {};
  std::string absolute = Absolute(cell);
  if (!at_) return absolute;
  std::string relative = Vertical(at_->row, cell.row) + Horizontal(at_->column, cell.column);
  return relative.size() < absolute.size() ? relative : absolute;
}

std::size_t FrameWriter::MoveCost(TerminalCell cell) const {
  return Motion(cell).size();
}

void FrameWriter::Move(TerminalCell cell) {
  out_->append(Motion(cell));
  at_ = cell;
}

void FrameWriter::ChangePen(const Pen& pen) {
  AppendPenChange(*out_, pen_, pen, mode_);
  pen_ = pen;
}

void FrameWriter::PutAnyCharacter(char32_t character) {
  for (const Substitution& substitute : substitutes_) {
    if (substitute.character == character) character = substitute.replacement;
  }
  if (character < 0x80) {
    out_->push_back(static_cast<char>(character));
  } else {
    encoding_.Append(*out_, character);
  }
  if (!at_) return;
  // In the last column the cursor stays put without auto-wrap, but terminals
  // differ there: its position is then taken as unknown.
  if (at_->column + 1 >= size_.columns) {
    at_.reset();
  } else {
    ++at_->column;
  }
}

}  // namespace kelvoran::platform::terminal
