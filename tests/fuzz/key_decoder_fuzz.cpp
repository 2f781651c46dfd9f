// Feeds random terminal input to the key decoder in random chunks with quiet
// spells between them: no crash, and once input has been quiet for as long as
// the decoder asked, nothing is left waiting.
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
    // Each chunk: a length byte (low 6 bits) and, when its top bit is set, a
    // quiet spell after it: the Esc timeout, or with bit 6 as well the one
    // the decoder asks for.
    const std::uint8_t control = data[i++];
    const std::size_t length = std::min<std::size_t>(control & 0x3F, size - i);
    events +=
        decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + i), length)).size();
    i += length;
    if ((control & 0x80) != 0 && (control & 0x40) == 0) {
      events += decoder.Idle(KeyDecoder::kEscapeTimeout).size();
    } else if ((control & 0x80) != 0) {
      events += decoder.Idle(decoder.timeout().value_or(KeyDecoder::kEscapeTimeout)).size();
      if (decoder.awaitingTimeout()) std::abort();
    }
  }
  if (events > 4 * size + 4) std::abort();  // every event stands for input bytes
  return 0;
}
