#include "platform/terminal/graphics_detection.h"

#include <charconv>
#include <vector>

#include "platform/terminal/sequence_parameters.h"
#include "platform/terminal/terminal_codes.h"
#include "platform/terminal/tmux_passthrough.h"

namespace kelvoran::platform::terminal {

namespace {

constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kCursorStyleQuery = "\x1bP$q q\x1b\\";
constexpr std::string_view kBackgroundQuery = "\x1b]11;?\x1b\\";
constexpr std::string_view kCursorColourQuery = "\x1b]12;?\x1b\\";
constexpr std::string_view kCellSizeQuery = "\x1b[16t";

constexpr CellSize kSmallestCell{4, 8};
constexpr CellSize kLargestCell{64, 128};

// The parameters of a reply, "62;4;6" as 62, 4, 6; an empty or odd one as -1.
std::vector<int> Numbers(std::string_view text) {
  std::vector<int> numbers;
  for (const SequenceParameter& parameter : SplitParameters(text)) {
    numbers.push_back(parameter.number.value_or(-1));
  }
  return numbers;
}

bool Plausible(CellSize cell) {
  return cell.width >= kSmallestCell.width && cell.width <= kLargestCell.width &&
         cell.height >= kSmallestCell.height && cell.height <= kLargestCell.height;
}

// "1$r2 q" (valid, style 2) as the sequence that sets it again, ESC [ 2 SP q.
// Only digits are taken: nothing the terminal sent is echoed back otherwise.
std::optional<std::string> CursorStyleOf(std::string_view body) {
  constexpr std::string_view kValid = "1$r", kFinal = " q";
  if (!body.starts_with(kValid) || !body.ends_with(kFinal)) return std::nullopt;
  // "1$r2 q" has 6 characters; less 3 and 2, one is left, the "2". The prefix and the ending
  // cannot overlap, so a body that passed both tests has at least 5 and the length cannot wrap.
  const std::string_view style = body.substr(kValid.size(), body.size() - kValid.size() - 2);
  if (style.empty() || style.size() > 2) return std::nullopt;
  for (char c : style) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return "\x1b[" + std::string(style) + " q";
}

// One colour component of "rgb:RRRR/GGGG/BBBB", 1 to 4 hex digits, as 8 bits.
std::optional<std::uint8_t> Component(std::string_view hex) {
  if (hex.empty() || hex.size() > 4) return std::nullopt;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  // from_chars stops at the first character that is no hex digit, so the end is compared too, or
  // "1g" would pass as 1.
  if (error != std::errc{} || end != hex.data() + hex.size()) return std::nullopt;
  const unsigned largest = (1u << (4 * hex.size())) - 1;
  // Scales by the largest value of that many digits and rounds to the nearest: "8" gives (8 * 255
  // + 7) / 15 = 136, "ffff" gives 255.
  return static_cast<std::uint8_t>((value * 255 + largest / 2) / largest);
}

// The colour of an answer "NN;rgb:RRRR/GGGG/BBBB" to the query of colour NN.
std::optional<Rgb> ColourOf(std::string_view body, std::string_view prefix) {
  if (!body.starts_with(prefix)) return std::nullopt;
  body.remove_prefix(prefix.size());
  std::uint8_t levels[3] = {};
  for (int i = 0; i < 3; ++i) {
    const std::size_t slash = body.find('/');
    if ((i < 2) != (slash != body.npos)) return std::nullopt;
    const auto level = Component(body.substr(0, slash));
    if (!level) return std::nullopt;
    levels[i] = *level;
    body.remove_prefix(slash == body.npos ? body.size() : slash + 1);
  }
  return Rgb{levels[0], levels[1], levels[2]};
}

}  // namespace

FrontTerminal ChooseFrontTerminal(std::string_view term, bool tmuxSet, bool stySet) {
  if (stySet) return FrontTerminal::kGnuScreen;
  // Tested before TERM, since tmux commonly sets TERM to a name beginning with "screen" too.
  if (tmuxSet) return FrontTerminal::kTmux;
  if (term.starts_with("screen")) return FrontTerminal::kGnuScreen;
  if (term == "linux" || term.starts_with("linux-")) return FrontTerminal::kLinuxConsole;
  return FrontTerminal::kPlain;
}

std::string GraphicsQueries(FrontTerminal front) {
  std::string queries;
  if (front == FrontTerminal::kPlain) queries += kKittyQuery;
  if (front == FrontTerminal::kTmux) queries += WrapForTmux(kKittyQuery);
  if (front != FrontTerminal::kLinuxConsole) {
    queries += kCursorStyleQuery;
    queries += kBackgroundQuery;
    queries += kCursorColourQuery;
  }
  queries += kCellSizeQuery;
  queries += codes::kDeviceAttributesQuery;
  return queries;
}

bool AwaitsPassedThroughReply(FrontTerminal front, const GraphicsSupport& support) {
  // An outside terminal without the protocol never sets kitty, so this stays true and the caller
  // needs a time limit of its own.
  return front == FrontTerminal::kTmux && !support.kitty;
}

void TakeGraphicsReply(const TerminalReply& reply, GraphicsSupport& support) {
  if (reply.kind == TerminalReply::Kind::kApplicationProgram) {
    // ESC _ G i=31;OK ESC \ : any answer to our id shows the protocol is there,
    // an error one included only when it is about the data, not the command.
    const std::string_view body = reply.body;
    if (body.starts_with("Gi=31;") && body.find("OK") != std::string_view::npos)
      support.kitty = true;
    return;
  }
  if (reply.kind == TerminalReply::Kind::kDeviceControl) {
    if (auto style = CursorStyleOf(reply.body)) support.cursorStyle = std::move(style);
    return;
  }
  if (reply.kind == TerminalReply::Kind::kOperatingSystem) {
    if (auto background = ColourOf(reply.body, "11;rgb:")) support.background = background;
    if (auto cursor = ColourOf(reply.body, "12;rgb:")) support.cursorColour = cursor;
    return;
  }
  if (reply.kind != TerminalReply::Kind::kControlSequence) return;
  std::string_view body = reply.body;
  if (IsDeviceAttributes(reply)) {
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

bool IsDeviceAttributes(const TerminalReply& reply) {
  return reply.kind == TerminalReply::Kind::kControlSequence && reply.final == 'c' &&
         reply.body.starts_with('?');
}

std::optional<CellSize> PlausibleCellSize(int pixelWidth, int pixelHeight, int columns, int rows) {
  if (pixelWidth <= 0 || pixelHeight <= 0 || columns <= 0 || rows <= 0) return std::nullopt;
  // Rounds down, so a few pixels left over do not matter: 1285 by 810 with 160 columns and 50 rows
  // gives 8 by 16.
  const CellSize cell{pixelWidth / columns, pixelHeight / rows};
  if (!Plausible(cell)) return std::nullopt;
  return cell;
}

}  // namespace kelvoran::platform::terminal
