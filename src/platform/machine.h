#pragma once

#include <chrono>
#include <optional>

#include "platform/drive.h"
#include "platform/pc_key.h"
#include "platform/screen_memory.h"

namespace kelvoran::platform {

// The emulated PC as the console sees it. Two implementations: the terminal
// frontend and the in-memory machine of the tests.
class Machine {
 public:
  virtual ~Machine() = default;

  virtual ScreenMemory& screen() = 0;
  virtual Drive& drive() = 0;

  // Shows what changed on the screen. Called on each mode switch and before
  // opening a file, which may keep the program waiting; waiting for a key
  // shows the screen by itself.
  virtual void Present() = 0;
  // The oldest waiting key, if any. Shows the screen first; with no key
  // waiting it may rest a few milliseconds so that a polling loop stays idle,
  // and when nothing on the screen changed since the last poll that found no
  // key, it may wait for the next key: such a loop has nothing else to do.
  virtual std::optional<PcKey> PollKey() = 0;
  // Shows the screen, then blocks until a key arrives.
  virtual PcKey WaitKey() = 0;
  // Throws away every key typed so far.
  virtual void DiscardKeys() = 0;
  virtual void Bell() = 0;
  // Shows the screen, then waits; keys typed meanwhile stay queued.
  virtual void Pause(std::chrono::milliseconds duration) = 0;
};

}  // namespace kelvoran::platform
