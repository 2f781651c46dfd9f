/*
 * Decodes a PNG through libpng's simplified interface, which reads the header first and the pixels
 * in a second call. DecodePngFile loads the whole file and hands it to DecodePng, so both report
 * refused bytes in the same way.
 */
#include "support/png_decode.h"

#include <png.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace kelvoran::testing {

DecodedPicture DecodePng(std::string_view bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    throw std::runtime_error(std::string("libpng: ") + image.message);
  }
  // Set between the two calls: libpng converts any PNG to this layout, and PNG_IMAGE_SIZE below
  // depends on it.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows without padding, so the loop below can step through the buffer 3
  // bytes at a time.
  if (png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr) == 0) {
    throw std::runtime_error(std::string("libpng: ") + image.message);
  }
  DecodedPicture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.reserve(buffer.size() / 3);
  for (std::size_t i = 0; i + 2 < buffer.size(); i += 3) {
    picture.pixels.push_back({buffer[i], buffer[i + 1], buffer[i + 2]});
  }
  return picture;
}

DecodedPicture DecodePngFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  // The temporary string lives until DecodePng returns, so the view of it stays valid.
  return DecodePng(
      std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

}  // namespace kelvoran::testing
