#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/exit_status.h"
#include "platform/machine.h"
#include "platform/terminal/graphics_choice.h"
#include "platform/terminal/graphics_detection.h"
#include "platform/terminal/input_event.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_renderer.h"
#include "platform/terminal/terminal_session.h"

namespace kelvoran::platform::terminal {

// How the program ends when Ctrl-C is typed under the too-small notice: as
// Ctrl-C's break does elsewhere.
inline constexpr int kBreakUnderTheNoticeStatus = ExitCode(ExitStatus::kDone);

// The emulated PC in the terminal the program was started from. Output is
// gathered and written in one go when the program waits for a key, pauses or
// switches the display mode; waiting sleeps in poll(2), never spins.
class TerminalMachine final : public Machine {
 public:
  // Takes the terminal over and shows the graphics screen with the presenters
  // made for what the terminal can show, or what the user chose;
  // TerminalSession::Available() must hold.
  TerminalMachine(const GraphicsPresenterMaker& makeGraphicsPresenters, GraphicsChoice choice);
  ~TerminalMachine() override = default;

  ScreenMemory& screen() override { return screen_; }
  // Found on first use: the title screen needs no files.
  Drive& drive() override {
    if (!drive_) drive_.emplace(Drive::BesideExecutable());
    return *drive_;
  }
  // A graphics screen is shown once it is finished, when the program waits:
  // a picture of it half drawn (black, just after the switch) would cost a
  // whole frame for nothing.
  void Present() override {
    if (screen_.mode() == ScreenMode::kText) Flush();
  }
  std::optional<PcKey> PollKey() override;
  PcKey WaitKey() override;
  void DiscardKeys() override;
  void Bell() override;
  void Pause(std::chrono::milliseconds duration) override;

  // Why the graphics screen was not shown as the user chose: a protocol the
  // terminal never confirmed. Empty where it was, or nothing was chosen.
  std::string UnconfirmedChoiceNote() const;

 private:
  using Clock = std::chrono::steady_clock;

  void Flush();
  void EndOnBreakUnderTheNotice() const;
  // Whether a key can be handed to the program: one is queued and the
  // terminal is large enough to show what it acts on.
  bool KeyReady() const { return !keys_.empty() && !renderer_.tooSmall(); }
  // Asks the terminal what pixel graphics it has: kitty, sixel, or character
  // cells (blocks on the Linux console, braille elsewhere), unless the user
  // chose.
  GraphicsOutput ChooseGraphicsOutput(GraphicsChoice choice);
  // What the terminal's answers tell: pixels where it has them (of the kind
  // chosen, where the user chose one); kBraille for the cells.
  GraphicsOutput::Kind AnsweredKind(const GraphicsSupport& support, GraphicsChoice choice) const;
  void UsePresenters(const GraphicsOutput& output);
  // An answer that came after the start-up's wait: a terminal that turns
  // out to show pixels shows them from the next frame on.
  void TakeLateReply(const TerminalReply& reply);
  GraphicsSupport DetectGraphics(FrontTerminal front);
  // Reads the terminal's replies, each handed to `last`, until `last` says
  // it was the last one awaited or a time limit has passed. Keys typed
  // meanwhile stay queued.
  void CollectReplies(const std::function<bool(const TerminalReply&)>& last);
  // Takes what the signals told (a resize, a continue) for the next Flush,
  // which is when it is drawn.
  void HoldNotices();
  std::optional<CellSize> CellSizeFromWindow() const;
  // Reads and decodes input until a key is queued (when `untilKey`) or the
  // deadline passes (none: no limit), showing the screen before each sleep.
  void Gather(std::optional<Clock::time_point> deadline, bool untilKey);
  void Take(std::vector<InputEvent> events);
  void ReadInput();

  TerminalSession session_;
  ScreenMemory screen_;
  std::optional<Drive> drive_;
  KeyDecoder decoder_;
  TerminalRenderer renderer_;
  CharacterEncoding encoding_ = CharacterEncoding::OfEnvironment();
  std::deque<PcKey> keys_;
  std::vector<TerminalReply> replies_;
  std::string pending_;  // output not written yet
  // What was last rendered: the screen's version and its cursor.
  std::optional<std::uint64_t> shownVersion_;
  Cursor shownCursor_;
  GraphicsPresenterMaker makeGraphicsPresenters_;
  GraphicsOutput output_;
  GraphicsChoice choice_;
  std::optional<GraphicsChoice> unconfirmedChoice_;
  // While a terminal that showed no pixels at start-up might still answer
  // its queries: what its answers told so far.
  std::optional<GraphicsSupport> lateSupport_;
  bool outputChanged_ = false;  // a late answer changed output_
  std::optional<CellSize> detectedCellSize_;
  std::string cursorStyleRestore_;
  Clock::time_point lastInput_ = Clock::now();
  bool collectingReplies_ = false;
  TerminalSignals::Notices heldNotices_;
  // The screen as the last poll that found no key saw it.
  struct IdlePoll {
    std::uint64_t version = 0;
    Cursor cursor;
    bool operator==(const IdlePoll&) const = default;
  };
  std::optional<IdlePoll> lastEmptyPoll_;
};

}  // namespace kelvoran::platform::terminal
