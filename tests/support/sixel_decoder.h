#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/decoded_picture.h"

namespace kelvoran::testing {

// The sixel string decoded by libsixel (Debian package libsixel1, which
// libsixel-bin brings along), loaded at run time: the encoder is checked
// against how a real decoder reads it, not against our own reading. A test that
// needs it fails where it is not installed. (ImageMagick's reader on Debian 12
// decodes every sixel picture as black, its own output included.)
class Libsixel {
 public:
  Libsixel();
  ~Libsixel();
  Libsixel(const Libsixel&) = delete;
  Libsixel& operator=(const Libsixel&) = delete;

  bool installed() const { return decodeRaw_ != nullptr; }

  std::optional<DecodedPicture> Decode(const std::string& sixel) const;

 private:
  // sixel_decode_raw: sixel bytes in; indexed pixels, size and RGB palette out.
  using DecodeRaw = int (*)(unsigned char*, int, unsigned char**, int*, int*, unsigned char**, int*,
                            void*);
  void* library_;
  DecodeRaw decodeRaw_ = nullptr;
};

inline constexpr const char* kNoSixelDecoder =
    "libsixel is not installed (scripts/install-dependencies.sh --test)";

}  // namespace kelvoran::testing
