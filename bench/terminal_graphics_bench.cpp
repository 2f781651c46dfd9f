// The finished design screen through each way it can reach a terminal: our
// sixel encoder against libsixel's img2sixel on the same picture, the sixel
// size at a larger cell, the kitty graphics stream, and the braille frame as
// a naive full-frame renderer would write it.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "platform/screen_memory.h"
#include "platform/terminal_graphics/braille_frame.h"
#include "platform/terminal_graphics/design_like_screen.h"
#include "platform/terminal_graphics/kitty_image.h"
#include "platform/terminal_graphics/scale_to_cells.h"
#include "platform/terminal_graphics/sixel_encoder.h"

namespace {

using kelvoran::platform::PaletteRgb;
using kelvoran::platform::Rgb;
using kelvoran::platform::ScreenMemory;
namespace graphics = kelvoran::platform::terminal_graphics;

const ScreenMemory& DesignScreen() {
  static const ScreenMemory screen = [] {
    ScreenMemory memory;
    kelvoran::testing::DesignLikeScreen(memory).Draw();
    return memory;
  }();
  return screen;
}

// --- A PNG file of the picture for img2sixel: 8-bit RGB, stored (uncompressed) blocks.

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  static const std::array<std::uint32_t, 256> kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendChunk(std::vector<std::uint8_t>& out, const char* type,
                 const std::vector<std::uint8_t>& data) {
  AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  AppendBigEndian(out, Crc32(out.data() + start, out.size() - start));
}

void WritePng(const std::filesystem::path& path, const graphics::IndexedImage& image) {
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < image.width; ++x) {
      const Rgb rgb = PaletteRgb(image.at(x, y));
      raw.insert(raw.end(), {rgb.red, rgb.green, rgb.blue});
    }
  }
  std::vector<std::uint8_t> zlib{0x78, 0x01};
  for (std::size_t at = 0; at < raw.size();) {
    const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
    zlib.push_back(at + length == raw.size() ? 1 : 0);
    zlib.insert(zlib.end(), {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                             static_cast<std::uint8_t>(~length), static_cast<std::uint8_t>(~length >> 8)});
    zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : raw) a = (a + byte) % 65521, b = (b + a) % 65521;
  AppendBigEndian(zlib, (b << 16) | a);

  std::vector<std::uint8_t> header;
  AppendBigEndian(header, static_cast<std::uint32_t>(image.width));
  AppendBigEndian(header, static_cast<std::uint32_t>(image.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", zlib);
  AppendChunk(png, "IEND", {});
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// --- The benchmarks.

void SixelEncode(benchmark::State& state, graphics::CellSize cell) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string sixel = graphics::EncodeSixel(graphics::ScaleToCells(DesignScreen(), cell));
    bytes = sixel.size();
    benchmark::DoNotOptimize(sixel.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void Img2sixel(benchmark::State& state, graphics::CellSize cell) {
  const std::filesystem::path png =
      std::filesystem::temp_directory_path() / "kelvoran_design_screen.png";
  WritePng(png, graphics::ScaleToCells(DesignScreen(), cell));
  const std::string command = "img2sixel -E size '" + png.string() + "' 2>/dev/null";
  std::size_t bytes = 0;
  for (auto _ : state) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) break;
    bytes = 0;
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) bytes += got;
    if (pclose(pipe) != 0) bytes = 0;
  }
  std::filesystem::remove(png);
  if (bytes == 0) state.SkipWithError("img2sixel is not installed (apt-get install libsixel-bin)");
  state.counters["bytes"] = static_cast<double>(bytes);
}

void KittyStream(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string stream =
        graphics::KittyShowImage(graphics::ScaleToCells(DesignScreen(), {8, 16}), 1);
    bytes = stream.size();
    benchmark::DoNotOptimize(stream.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The whole frame written row by row in 24-bit colour, an SGR wherever a
// cell's colours differ from the ones last written.
std::string NaiveFullFrame(const graphics::FallbackFrame& frame) {
  std::string out;
  bool any = false;
  Rgb foreground{}, background{};
  for (int row = 0; row < ScreenMemory::kGraphicsRows; ++row) {
    out += "\x1b[" + std::to_string(row + 1) + ";1H";
    for (int column = 0; column < ScreenMemory::kColumns; ++column) {
      const graphics::FallbackCell& cell =
          frame[static_cast<std::size_t>(row * ScreenMemory::kColumns + column)];
      if (!any || cell.foreground != foreground || cell.background != background) {
        out += "\x1b[38;2;" + std::to_string(cell.foreground.red) + ";" +
               std::to_string(cell.foreground.green) + ";" + std::to_string(cell.foreground.blue) +
               ";48;2;" + std::to_string(cell.background.red) + ";" +
               std::to_string(cell.background.green) + ";" + std::to_string(cell.background.blue) +
               "m";
        foreground = cell.foreground;
        background = cell.background;
        any = true;
      }
      AppendUtf8(out, cell.character);
    }
  }
  return out;
}

void BrailleFrame(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = NaiveFullFrame(graphics::BrailleFrame(DesignScreen()));
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK_CAPTURE(SixelEncode, ours_1to1, graphics::CellSize{8, 16})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Img2sixel, libsixel_size_1to1, graphics::CellSize{8, 16})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(SixelEncode, ours_10x20, graphics::CellSize{10, 20})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Img2sixel, libsixel_size_10x20, graphics::CellSize{10, 20})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(KittyStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BrailleFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
