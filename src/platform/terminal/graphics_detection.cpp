#include "platform/terminal/graphics_detection.h"

#include <charconv>
#include <vector>

#include "platform/terminal_graphics/tmux_passthrough.h"

namespace kelvoran::platform::terminal {

namespace {

constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kCellSizeQuery = "\x1b[16t";
constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";

constexpr CellSize kSmallestCell{4, 8};
constexpr CellSize kLargestCell{64, 128};

// The parameters of a reply, "62;4;6" as 62, 4, 6; an empty or odd one as -1.
std::vector<int> Numbers(std::string_view text) {
  std::vector<int> numbers;
  for (;;) {
    const std::size_t separator = text.find(';');
    const std::string_view field = text.substr(0, separator);
    int value = -1;
    std::from_chars(field.data(), field.data() + field.size(), value);
    numbers.push_back(value);
    if (separator == text.npos) return numbers;
    text.remove_prefix(separator + 1);
  }
}

bool Plausible(CellSize cell) {
  return cell.width >= kSmallestCell.width && cell.width <= kLargestCell.width &&
         cell.height >= kSmallestCell.height && cell.height <= kLargestCell.height;
}

}  // namespace

std::string GraphicsQueries(bool insideTmux) {
  std::string queries;
  queries += insideTmux ? terminal_graphics::WrapForTmux(kKittyQuery) : std::string(kKittyQuery);
  queries += kCellSizeQuery;
  queries += kDeviceAttributesQuery;
  return queries;
}

void TakeGraphicsReply(const TerminalReply& reply, GraphicsSupport& support) {
  if (reply.kind == TerminalReply::Kind::applicationProgram) {
    // ESC _ G i=31;OK ESC \ : any answer to our id shows the protocol is there,
    // an error one included only when it is about the data, not the command.
    const std::string_view body = reply.body;
    if (body.starts_with("Gi=31;") && body.find("OK") != body.npos) support.kitty = true;
    return;
  }
  if (reply.kind != TerminalReply::Kind::controlSequence) return;
  std::string_view body = reply.body;
  if (reply.final == 'c' && body.starts_with('?')) {
    body.remove_prefix(1);
    for (int attribute : Numbers(body)) {
      if (attribute == 4) support.sixel = true;
    }
    support.answered = true;
  } else if (reply.final == 't') {
    const std::vector<int> numbers = Numbers(body);
    if (numbers.size() == 3 && numbers[0] == 6) {
      const CellSize cell{numbers[2], numbers[1]};
      if (Plausible(cell)) support.cellSize = cell;
    }
  }
}

std::optional<CellSize> PlausibleCellSize(int pixelWidth, int pixelHeight, int columns, int rows) {
  if (pixelWidth <= 0 || pixelHeight <= 0 || columns <= 0 || rows <= 0) return std::nullopt;
  const CellSize cell{pixelWidth / columns, pixelHeight / rows};
  if (!Plausible(cell)) return std::nullopt;
  return cell;
}

}  // namespace kelvoran::platform::terminal
