#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoran::testing {

// One kitty graphics command: ESC _ G keys ; payload ESC \.
struct KittyCommand {
  std::map<std::string, std::string> keys;
  std::string payload;
};

// The graphics commands in a stream, in order; bytes between them are skipped.
std::vector<KittyCommand> KittyCommands(std::string_view stream);

std::vector<std::uint8_t> DecodeBase64(std::string_view text);

// A transmitted picture: its size and its pixels as 24-bit RGB.
struct KittyPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// The picture sent by the transmission starting at commands[first] and its
// chunks, a PNG (f=100) read back by libpng. Nothing when it is no PNG or
// libpng refuses it.
std::optional<KittyPicture> DecodeKittyPicture(const std::vector<KittyCommand>& commands,
                                               std::size_t first);

}  // namespace kelvoran::testing
