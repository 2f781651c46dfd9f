/*
 * Takes a terminal stream apart and recovers the pictures sent in it. KittyCommands cuts out each
 * graphics command and splits it into keys and payload. DecodeKittyPicture joins the payloads of
 * one transmission, runs them through DecodeBase64 and DecodePng, and flattens the pixels to three
 * bytes each.
 */
#include "support/kitty_stream.h"

#include <stdexcept>

#include "support/png_decode.h"

namespace kelvoran::testing {

std::vector<KittyCommand> KittyCommands(std::string_view stream) {
  std::vector<KittyCommand> commands;
  for (std::size_t at = stream.find("\x1b_G"); at != std::string_view::npos;
       at = stream.find("\x1b_G", at)) {
    const std::size_t end = stream.find("\x1b\\", at);
    // A command without its terminator ends the scan and is dropped.
    if (end == std::string_view::npos) break;
    // Skips the 3 bytes of the opening sequence. With at 0 and the terminator at 11, the body is
    // the 8 bytes from 3 to 10, and the search resumes at 13.
    std::string_view body = stream.substr(at + 3, end - at - 3);
    at = end + 2;
    KittyCommand command;
    const std::size_t semicolon = body.find(';');
    if (semicolon != std::string_view::npos) {
      command.payload = std::string(body.substr(semicolon + 1));
      body = body.substr(0, semicolon);
    }
    while (!body.empty()) {
      const std::size_t comma = body.find(',');
      const std::string_view pair = body.substr(0, comma);
      const std::size_t equals = pair.find('=');
      // "a=T,f=100" gives a the value T and f the value 100. A key without an equals sign gets an
      // empty value, and a repeated key keeps its last one.
      command.keys[std::string(pair.substr(0, equals))] =
          equals == std::string_view::npos ? "" : std::string(pair.substr(equals + 1));
      body = comma == std::string_view::npos ? std::string_view{} : body.substr(comma + 1);
    }
    commands.push_back(std::move(command));
  }
  return commands;
}

std::vector<std::uint8_t> DecodeBase64(std::string_view text) {
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> bytes;
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : text) {
    if (c == '=') {
      // Padding ends one chunk's data; the next chunk starts afresh.
      held = 0;
      continue;
    }
    // Only the lowest held bits still matter; older ones shift out at the top. For "QUI=", 16 and
    // 20 make 1044 with 12 bits held, and 1044 >> 4 is 65. The 8 of "I" then completes 66, and the
    // 2 bits left over are dropped at the padding.
    bits = (bits << 6) | static_cast<std::uint32_t>(kAlphabet.find(c));
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes.push_back(static_cast<std::uint8_t>(bits >> held));
    }
  }
  return bytes;
}

std::optional<KittyPicture> DecodeKittyPicture(const std::vector<KittyCommand>& commands,
                                               std::size_t first) {
  if (first >= commands.size()) return std::nullopt;
  const KittyCommand& head = commands[first];
  if (!head.keys.contains("f") || head.keys.at("f") != "100") return std::nullopt;
  std::string payload;
  for (std::size_t i = first; i < commands.size(); ++i) {
    payload += commands[i].payload;
    // The chunk that ends the transmission has m=0 or no m at all, and its payload is already
    // added. If the commands run out first, what was gathered is decoded as it is.
    if (!commands[i].keys.contains("m") || commands[i].keys.at("m") == "0") break;
  }
  const std::vector<std::uint8_t> data = DecodeBase64(payload);
  DecodedPicture png;
  try {
    png = DecodePng({reinterpret_cast<const char*>(data.data()), data.size()});
  } catch (const std::runtime_error&) {
    // DecodePng throws for bytes libpng refuses; here that becomes an empty result.
    return std::nullopt;
  }
  KittyPicture picture{png.width, png.height, {}};
  picture.rgb.reserve(png.pixels.size() * 3);
  for (const platform::Rgb& rgb : png.pixels)
    picture.rgb.insert(picture.rgb.end(), {rgb.red, rgb.green, rgb.blue});
  return picture;
}

}  // namespace kelvoran::testing
