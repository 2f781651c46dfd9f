// Feeds random terminal input to the key decoder in random chunks with quiet
// spells between them: no crash, and once input has been quiet for the Esc
// timeout nothing but an unfinished paste is left waiting.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/terminal/key_decoder.h"

using kelvoran::platform::terminal::KeyDecoder;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KeyDecoder decoder;
  std::size_t i = 0;
  std::size_t events = 0;
  while (i < size) {
    // Each chunk: a length byte (low 6 bits) and, when its top bit is set, a quiet spell after it.
    const std::uint8_t control = data[i++];
    const std::size_t length = std::min<std::size_t>(control & 0x3F, size - i);
    events +=
        decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + i), length)).size();
    i += length;
    if (control & 0x80) {
      events += decoder.Idle(KeyDecoder::kEscapeTimeout).size();
      if (decoder.awaitingTimeout() && !decoder.pasting()) std::abort();
    }
  }
  if (events > 4 * size + 4) std::abort();  // every event stands for input bytes
  return 0;
}
