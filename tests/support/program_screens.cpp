#include "support/program_screens.h"

#include <cstdio>

namespace kelvoran::testing {

bool ScreenView::RowsContain(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row) {
    if (Row(row).find(text) != std::string::npos) return true;
  }
  return false;
}

// Each row gives two lines: its text, then twelve characters per cell, six for the foreground and
// six for the background.
std::string ScreenView::Picture() const {
  const VirtualTerminal& screen = terminal_.screen();
  const auto hex = [](const platform::Rgb& colour) {
    char rgb[8];
    std::snprintf(rgb, sizeof rgb, "%02x%02x%02x", colour.red, colour.green, colour.blue);
    return std::string(rgb);
  };
  std::string picture;
  for (int row = top() + 1; row <= top() + rows_; ++row) {
    picture += screen.Text(row, left() + 1, kScreenColumns) + "\n";
    for (int column = left() + 1; column <= left() + kScreenColumns; ++column) {
      // A blank shows no foreground.
      picture += screen.Character(row, column) == U' ' ? std::string(6, '-')
                                                       : hex(screen.Foreground(row, column));
      picture += hex(screen.Background(row, column));
    }
    picture += "\n";
  }
  return picture;
}

bool ScreenView::SurroundingsBlank() const {
  const VirtualTerminal& screen = terminal_.screen();
  for (int row = 1; row <= screen.rows(); ++row) {
    // With 25 rows in a 31-row terminal top() is 3, so rows 4 to 28 are inside.
    const bool inside = row > top() && row <= top() + rows_;
    for (int column = 1; column <= screen.columns(); ++column) {
      if (inside && column > left() && column <= left() + kScreenColumns) continue;
      if (screen.Character(row, column) != U' ') return false;
    }
  }
  return true;
}

int ScreenView::CellCount(std::string_view text) {
  int count = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx; leaving them out counts each character once,
  // by its first byte.
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

bool TitleShown(const PtyTerminal& terminal) {
  for (int row = 1; row <= terminal.screen().rows(); ++row) {
    const std::string text = terminal.RowText(row);
    const std::size_t at = text.find(kTitlePrompt);
    if (at == std::string::npos) continue;
    const int end = ScreenView::CellCount(std::string_view(text).substr(0, at)) +
                    static_cast<int>(kTitlePrompt.size()) + 1;
    return terminal.EditCursor() == std::make_pair(row, end);
  }
  return false;
}

bool Asking(const ScreenView& text, const Question& question) {
  // An empty optional never equals a pair, so without an edit cursor the question does not count
  // as asked.
  return text.EditCursor() == std::make_pair(question.row, question.column) &&
         text.Text(question.row, 19, static_cast<int>(question.prompt.size())) == question.prompt;
}

bool AnswerQuestion(PtyTerminal& terminal, const ScreenView& text, const Question& question,
                    std::string_view keys, std::chrono::milliseconds timeout) {
  if (!terminal.WaitUntil([&] { return Asking(text, question); }, timeout)) return false;
  terminal.Send(keys);
  return true;
}

bool EnterDesign(PtyTerminal& terminal, const DesignAnswers& answers, std::string& failure) {
  if (!terminal.WaitUntil([&] { return TitleShown(terminal); })) {
    failure = "the title screen did not come";
    return false;
  }
  terminal.Send("\r");
  const ScreenView text(terminal, kTextRows);
  const std::pair<const Question&, std::string_view> steps[] = {
      {kDesignTypeQuestion, answers.designType},
      {kSupplyQuestion, answers.supply},
      {kPulseQuestion, answers.pulse},
      {kToleranceQuestion, answers.tolerance}};
  for (const auto& [question, answer] : steps) {
    if (!AnswerQuestion(terminal, text, question, std::string(answer) + "\r")) {
      failure = "the dialog did not ask \"" + std::string(question.prompt) + "\"";
      return false;
    }
  }
  return true;
}

bool ResultsShown(const ScreenView& graphics) {
  // In a 25-row terminal a 30-row screen has top() = (25 - 30) / 2 = -2, and its text is not read.
  return graphics.top() >= 0 &&
         graphics.Text(28, 25, static_cast<int>(kAnotherDesignQuestion.size())) ==
             kAnotherDesignQuestion;
}

}  // namespace kelvoran::testing
