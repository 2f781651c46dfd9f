/*
 * Loads libsixel at run time and uses it to turn a sixel string into RGB pixels. The constructor
 * looks up the one function needed, installed() tells whether that worked, and Decode calls it.
 */
#include "support/sixel_decoder.h"

#include <dlfcn.h>

#include <cstdlib>

namespace kelvoran::testing {

Libsixel::Libsixel() : library_(dlopen("libsixel.so.1", RTLD_NOW | RTLD_LOCAL)) {
  if (library_ != nullptr)
    decodeRaw_ = reinterpret_cast<DecodeRaw>(dlsym(library_, "sixel_decode_raw"));
}

Libsixel::~Libsixel() {
  if (library_ != nullptr) dlclose(library_);
}

// Call only when installed() is true, as the function pointer is used unchecked. Any nonzero
// status gives nullopt.
std::optional<DecodedPicture> Libsixel::Decode(const std::string& sixel) const {
  std::vector<unsigned char> bytes(sixel.begin(), sixel.end());
  unsigned char* indexes = nullptr;
  unsigned char* palette = nullptr;
  int width = 0, height = 0, colours = 0;
  const int status = decodeRaw_(bytes.data(), static_cast<int>(bytes.size()), &indexes, &width,
                                &height, &palette, &colours, nullptr);
  std::optional<DecodedPicture> picture;
  if (status == 0) {
    picture = DecodedPicture{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
      // An index outside the palette falls back to entry 0. Entries are three bytes each, so index
      // 2 reads bytes 6, 7 and 8.
      const int index = indexes[i] < colours ? indexes[i] : 0;
      picture->pixels.push_back(
          {palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]});
    }
  }
  std::free(indexes);  // the default allocator is malloc's
  std::free(palette);
  return picture;
}

}  // namespace kelvoran::testing
