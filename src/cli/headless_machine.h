#pragma once

#include <filesystem>

#include "platform/machine.h"

namespace kelvoran::cli {

// The emulated PC with no terminal, keyboard or bell: screen memory and
// drive C: only, for designs made from the command line.
class HeadlessMachine : public platform::Machine {
 public:
  explicit HeadlessMachine(std::filesystem::path driveRoot) : drive_(std::move(driveRoot)) {}

  platform::ScreenMemory& screen() override { return screen_; }
  const platform::ScreenMemory& screen() const { return screen_; }
  platform::Drive& drive() override { return drive_; }
  void Present() override {}
  std::optional<platform::PcKey> PollKey() override { return std::nullopt; }
  // The failure report's "Hit any key" has nobody to wait for.
  platform::PcKey WaitKey() override { return platform::CharacterKey('\r'); }
  void DiscardKeys() override {}
  void Bell() override {}
  void Pause(std::chrono::milliseconds /*duration*/) override {}

 private:
  platform::ScreenMemory screen_;
  platform::Drive drive_;
};

}  // namespace kelvoran::cli
