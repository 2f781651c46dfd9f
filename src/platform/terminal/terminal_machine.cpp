#include "platform/terminal/terminal_machine.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/cp437.h"
#include "platform/exit_status.h"
#include "platform/program_error.h"
#include "platform/terminal/colour_mode.h"
#include "platform/terminal/console_font.h"
#include "platform/terminal/terminal_codes.h"

namespace kelvoran::platform::terminal {

namespace {

// How long a poll for a key rests when none is waiting: short enough for
// typing to feel immediate, long enough for a polling loop to stay idle.
constexpr std::chrono::milliseconds kPollRest{8};

constexpr std::uint8_t kOhmSignCode = 234;
constexpr std::uint8_t kCtrlC = 3;

// Replies kept at most while the start-up's queries are answered; a terminal
// sends a handful.
constexpr std::size_t kMaxReplies = 64;

// The longest the program waits for a terminal that answers no query at all.
constexpr std::chrono::milliseconds kReplyLimit{200};

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

FrontTerminal FrontOfEnvironment() {
  return ChooseFrontTerminal(Environment("TERM"), !Environment("TMUX").empty(),
                             !Environment("STY").empty());
}

// tmux drops a string to pass through that comes in the same read as the
// switch to the alternate screen, which makes it redraw the pane: inside
// tmux the queries go out before the terminal is taken over, so that the
// kitty query reaches the terminal outside.
std::string QueriesBeforeTakingOver() {
  const FrontTerminal front = FrontOfEnvironment();
  return front == FrontTerminal::kTmux ? GraphicsQueries(front) : std::string();
}

std::chrono::milliseconds CeilMilliseconds(std::chrono::steady_clock::duration duration) {
  return std::max(std::chrono::ceil<std::chrono::milliseconds>(duration),
                  std::chrono::milliseconds{0});
}

}  // namespace

TerminalMachine::TerminalMachine(const GraphicsPresenterMaker& makeGraphicsPresenters,
                                 GraphicsChoice choice)
    : session_(QueriesBeforeTakingOver()),
      renderer_(ChooseColourMode(Environment("TERM"), Environment("COLORTERM")), session_.Size()),
      makeGraphicsPresenters_(makeGraphicsPresenters),
      choice_(choice) {
  renderer_.SetEncoding(encoding_);
  UsePresenters(ChooseGraphicsOutput(choice));
}

void TerminalMachine::UsePresenters(const GraphicsOutput& output) {
  output_ = output;
  GraphicsPresenters presenters = makeGraphicsPresenters_(output);
  session_.SetFarewell(presenters.picture ? presenters.picture->Farewell() : std::string());
  renderer_.SetGraphicsPresenters(std::move(presenters));
}

GraphicsOutput TerminalMachine::ChooseGraphicsOutput(GraphicsChoice choice) {
  const FrontTerminal front = FrontOfEnvironment();
  const GraphicsSupport support = DetectGraphics(front);
  detectedCellSize_ = support.cellSize;
  cursorStyleRestore_ = support.cursorStyle.value_or(std::string());
  // A terminal that does not say how its cursor looks keeps it as it is, and
  // one that does not tell its colour may show it faintly: the program draws
  // its own cursor there.
  renderer_.DrawCursor(!support.cursorStyle || !support.cursorColour);
  renderer_.ColourCursor(support.cursorColour.has_value());
  GraphicsOutput output;
  output.background = support.background;
  output.cell = CellSizeFromWindow();
  output.throughTmux = front == FrontTerminal::kTmux;
  ConsoleFontGlyphs glyphs;
  if (front == FrontTerminal::kLinuxConsole) {
    // Its fonts have no braille: blocks, and the ohm sign and arrows the font has.
    glyphs = ReadConsoleFontGlyphs(STDOUT_FILENO);
    output.diagonalArrows = glyphs.diagonalArrows;
    if (glyphs.ohmSign != kCp437ToUnicode[kOhmSignCode]) {
      renderer_.Substitute(kCp437ToUnicode[kOhmSignCode], glyphs.ohmSign);
    }
  }
  const auto consoleBlocks =
      glyphs.halfBlocks ? GraphicsOutput::Kind::kHalfBlocks : GraphicsOutput::Kind::kShades;
  using Kind = GraphicsOutput::Kind;
  switch (choice) {
    case GraphicsChoice::kAutomatic:
    case GraphicsChoice::kKitty:
    case GraphicsChoice::kSixel:
      // Pixels only where the terminal's answers confirm them: a forced
      // protocol the terminal lacks would show nothing, or its data as text.
      output.kind = AnsweredKind(support, choice);
      if (output.kind == Kind::kBraille && choice != GraphicsChoice::kAutomatic) {
        unconfirmedChoice_ = choice;
      }
      if (front == FrontTerminal::kLinuxConsole) {
        output.kind = consoleBlocks;
      } else if (output.kind == Kind::kBraille) {
        // A terminal that shows pixels may say so after the wait.
        lateSupport_ = support;
      }
      break;
    case GraphicsChoice::kBlocks:
      output.kind = front == FrontTerminal::kLinuxConsole ? consoleBlocks : Kind::kHalfBlocks;
      break;
    case GraphicsChoice::kBraille:
      output.kind = Kind::kBraille;
      break;
  }
  // A character set without the diagonal arrows shows the emitters' as the
  // ASCII letters for their points.
  for (const char32_t arrow : {U'\u2196', U'\u2197', U'\u2198', U'\u2199'}) {
    output.diagonalArrows = output.diagonalArrows && encoding_.Has(arrow);
  }
  // No character set but UTF-8 has braille: half blocks where the locale's
  // set has them, else the strokes drawn in ASCII, which a C locale shows
  // more legibly than the stand-ins for shades would.
  if (output.kind == Kind::kBraille && !encoding_.utf8()) {
    output.kind =
        encoding_.Has(U'\u2580') && encoding_.Has(U'\u2584') ? Kind::kHalfBlocks : Kind::kLines;
  }
  return output;
}

GraphicsOutput::Kind TerminalMachine::AnsweredKind(const GraphicsSupport& support,
                                                   GraphicsChoice choice) const {
  const bool automatic = choice == GraphicsChoice::kAutomatic;
  if (support.kitty && (automatic || choice == GraphicsChoice::kKitty)) {
    return GraphicsOutput::Kind::kKitty;
  }
  if (support.sixel && automatic && CellSizeFromWindow()) return GraphicsOutput::Kind::kSixel;
  if (support.sixel && choice == GraphicsChoice::kSixel) return GraphicsOutput::Kind::kSixel;
  return GraphicsOutput::Kind::kBraille;
}

std::string TerminalMachine::UnconfirmedChoiceNote() const {
  if (!unconfirmedChoice_) return {};
  const bool kitty = *unconfirmedChoice_ == GraphicsChoice::kKitty;
  return std::string(kGraphicsVariable) + "=" + (kitty ? "kitty" : "sixel") +
         ": the terminal did not answer that it shows " + (kitty ? "kitty graphics" : "sixel") +
         ", so the design screen was drawn in its cells";
}

void TerminalMachine::TakeLateReply(const TerminalReply& reply) {
  TakeGraphicsReply(reply, *lateSupport_);
  if (lateSupport_->cellSize) detectedCellSize_ = lateSupport_->cellSize;
  const GraphicsOutput::Kind kind = AnsweredKind(*lateSupport_, choice_);
  if (kind == GraphicsOutput::Kind::kBraille) return;
  unconfirmedChoice_.reset();
  output_.kind = kind;
  output_.cell = CellSizeFromWindow();
  if (lateSupport_->background) output_.background = lateSupport_->background;
  lateSupport_.reset();
  outputChanged_ = true;
}

// One burst of queries (inside tmux sent already, before taking the terminal
// over), then the replies until the device attributes, which were asked
// last, or the time limit. Inside tmux the wait goes on for the
// terminal outside, whose kitty reply tmux passes on after answering the
// device attributes itself. Keys typed meanwhile stay queued.
GraphicsSupport TerminalMachine::DetectGraphics(FrontTerminal front) {
  if (front != FrontTerminal::kTmux) session_.Write(GraphicsQueries(front));
  GraphicsSupport support;
  CollectReplies([&](const TerminalReply& reply) {
    TakeGraphicsReply(reply, support);
    return support.answered && !AwaitsPassedThroughReply(front, support);
  });
  return support;
}

// Replies are kept, and a reply cut in pieces is waited for, only while
// queries are out.
void TerminalMachine::CollectReplies(const std::function<bool(const TerminalReply&)>& last) {
  collectingReplies_ = true;
  decoder_.AwaitReplies(true);
  const Clock::time_point deadline = Clock::now() + kReplyLimit;
  for (bool done = false; !done;) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) break;
    const TerminalSession::Wake wake = session_.Wait(CeilMilliseconds(deadline - now));
    if (wake.hangUp) break;  // nobody is there to answer
    // Left untaken, the wake-up a signal left would end every further sleep
    // of the wait at once.
    if (wake.resized) HoldNotices();
    if (wake.input) ReadInput();
    for (const TerminalReply& reply : std::exchange(replies_, {})) done = last(reply) || done;
  }
  collectingReplies_ = false;
  decoder_.AwaitReplies(false);
  replies_.clear();
}

// The cell size from the window's pixel size when the terminal reports a
// plausible one, else from its answer to the cell-size query.
std::optional<CellSize> TerminalMachine::CellSizeFromWindow() const {
  const TerminalSize size = session_.Size();
  const TerminalSession::PixelSize pixels = session_.Pixels();
  if (auto cell = PlausibleCellSize(pixels.width, pixels.height, size.columns, size.rows)) {
    return cell;
  }
  return detectedCellSize_;
}

// With a key already waiting the program does not wait, so nothing is drawn:
// a burst of typed or pasted keys costs one frame when it runs out, not a
// frame and a write for each key.
//
// A poll that finds the screen as the last empty poll left it comes from a
// loop that waits for a key with nothing else to do: it sleeps until input
// comes, so the wait wakes the process for nothing.
std::optional<PcKey> TerminalMachine::PollKey() {
  const IdlePoll now{screen_.version(), screen_.cursor};
  if (!KeyReady()) {
    const bool idle = lastEmptyPoll_ == now;
    Gather(idle ? std::nullopt : std::optional(Clock::now() + kPollRest), true);
  }
  if (!KeyReady()) {
    lastEmptyPoll_ = now;
    return std::nullopt;
  }
  lastEmptyPoll_.reset();
  const PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

PcKey TerminalMachine::WaitKey() {
  if (!KeyReady()) Gather(std::nullopt, true);
  const PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalMachine::DiscardKeys() {
  ReadInput();
  keys_.clear();
}

// Bells rung between two frames sound once: a long paste refused key by key
// past the end of a line is one bell, not a flood of them.
void TerminalMachine::Bell() {
  if (!pending_.ends_with(codes::kBell)) pending_ += codes::kBell;
}

void TerminalMachine::Pause(std::chrono::milliseconds duration) {
  Gather(Clock::now() + duration, false);
}

void TerminalMachine::HoldNotices() {
  const TerminalSignals::Notices notices = session_.TakeNotices();
  heldNotices_.resized |= notices.resized;
  heldNotices_.continued |= notices.continued;
}

void TerminalMachine::Flush() {
  HoldNotices();
  const TerminalSignals::Notices notices = std::exchange(heldNotices_, {});
  const bool resized = notices.resized || notices.continued;
  if (notices.continued) {
    // Stopped and continued: the terminal was given up meanwhile, and shows
    // nothing of ours.
    renderer_.Retaken(session_.Size());
  } else if (resized) {
    renderer_.Resize(session_.Size());
  }
  // A late answer's pixels are drawn at once, over whatever the cells showed.
  const bool presentersChanged = std::exchange(outputChanged_, false);
  if (presentersChanged) UsePresenters(output_);
  if (resized) {
    if (const auto cell = CellSizeFromWindow()) renderer_.SetCellSize(*cell);
  }
  // Most waits find the screen as it was last shown: nothing to work out.
  if (!resized && !presentersChanged && pending_.empty() && shownVersion_ == screen_.version() &&
      shownCursor_ == screen_.cursor) {
    return;
  }
  renderer_.Render(screen_, pending_);
  if (renderer_.awaitsCursor()) {
    // tmux moves the cursor outside to the pane's before it reads on: once it
    // has answered a query sent after the frame, it has read the frame and
    // put that cursor where the picture goes.
    pending_ += codes::kDeviceAttributesQuery;
    session_.Write(pending_);
    pending_.clear();
    CollectReplies(IsDeviceAttributes);
    renderer_.Render(screen_, pending_);
  }
  // From the first change of the cursor's shape or colour on, every way out
  // gives the terminal its own back; until then nothing about it is sent.
  if (renderer_.cursorShapeChanged() || renderer_.cursorColourChanged()) {
    std::string restore = renderer_.cursorShapeChanged() ? cursorStyleRestore_ : std::string();
    if (renderer_.cursorColourChanged()) restore += codes::kCursorColourReset;
    session_.SetCursorShapeRestore(restore);
  }
  shownVersion_ = screen_.version();
  shownCursor_ = screen_.cursor;
  if (pending_.empty()) return;
  session_.Write(pending_);
  pending_.clear();
}

// Under the too-small notice the keys wait for a screen to act on, but
// Ctrl-C or Ctrl-Break ends the program at once: a window that cannot grow
// must not hold the user.
void TerminalMachine::EndOnBreakUnderTheNotice() const {
  if (!renderer_.tooSmall()) return;
  const bool breakTyped = std::any_of(keys_.begin(), keys_.end(), [](const PcKey& key) {
    return key == PcKey{kCtrlC, 0} || key == PcKey{0, scan::kCtrlBreak};
  });
  if (breakTyped) throw ProgramEnd{kBreakUnderTheNoticeStatus, {}};
}

void TerminalMachine::Gather(std::optional<Clock::time_point> deadline, bool untilKey) {
  for (;;) {
    Flush();
    if (session_.hungUp()) throw ProgramEnd{SignalExitCode(SIGHUP), {}};
    EndOnBreakUnderTheNotice();
    if (untilKey && KeyReady()) return;
    const Clock::time_point now = Clock::now();
    if (deadline && now >= *deadline) return;
    std::optional<std::chrono::milliseconds> timeout;
    if (deadline) timeout = CeilMilliseconds(*deadline - now);
    if (const auto quiet = decoder_.timeout()) {
      const auto due = CeilMilliseconds(lastInput_ + *quiet - now);
      timeout = timeout ? std::min(*timeout, due) : due;
    }
    const TerminalSession::Wake wake = session_.Wait(timeout);
    if (wake.input) ReadInput();
    if (decoder_.awaitingTimeout()) {
      Take(decoder_.Idle(std::chrono::floor<std::chrono::milliseconds>(Clock::now() - lastInput_)));
    }
  }
}

void TerminalMachine::ReadInput() {
  const std::string bytes = session_.ReadAvailable();
  if (bytes.empty()) return;
  lastInput_ = Clock::now();
  Take(decoder_.Feed(bytes));
}

void TerminalMachine::Take(std::vector<InputEvent> events) {
  for (InputEvent& event : events) {
    if (const PcKey* key = std::get_if<PcKey>(&event)) {
      keys_.push_back(*key);
    } else if (std::holds_alternative<UnmappableCharacter>(event)) {
      Bell();
    } else if (collectingReplies_ && replies_.size() < kMaxReplies) {
      replies_.push_back(std::move(std::get<TerminalReply>(event)));
    } else if (lateSupport_) {
      TakeLateReply(std::get<TerminalReply>(event));
    }
    // Any other reply (a mouse report) is dropped as it comes.
  }
}

}  // namespace kelvoran::platform::terminal
