// The finished design screen through each way it can reach a terminal: our
// sixel encoder against libsixel's img2sixel on the same picture, the sixel
// size at a larger cell, the kitty graphics stream, and the braille frame as
// a naive full-frame renderer would write it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "cli/output_files.h"
#include "cli/screen_png.h"
#include "platform/palette.h"
#include "platform/screen_memory.h"
#include "platform/terminal/terminal_renderer.h"
#include "platform/terminal_graphics/braille_frame.h"
#include "platform/terminal_graphics/fallback_presenter.h"
#include "platform/terminal_graphics/finished_design_screen.h"
#include "platform/terminal_graphics/kitty_image.h"
#include "platform/terminal_graphics/scale_to_cells.h"
#include "platform/terminal_graphics/sixel_encoder.h"
#include "platform/utf8.h"

namespace {

using kelvoran::platform::AppendUtf8;
using kelvoran::platform::PaletteRgb;
using kelvoran::platform::Rgb;
using kelvoran::platform::ScreenMemory;
namespace graphics = kelvoran::platform::terminal_graphics;

const ScreenMemory& DesignScreen() {
  static const ScreenMemory screen = kelvoran::testing::FinishedDesignScreen();
  return screen;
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

// img2sixel run on the screen saved as PNG; at another cell size it scales
// the picture itself, nearest neighbour too.
void Img2sixel(benchmark::State& state, graphics::CellSize cell) {
  const std::filesystem::path png =
      std::filesystem::temp_directory_path() / "kelvoran_design_screen.png";
  kelvoran::cli::WriteFileBytes(png, kelvoran::cli::EncodeScreenPng(DesignScreen()));
  std::string command = "img2sixel -E size ";
  if (cell != graphics::CellSize{8, 16}) {
    command.append("-r nearest -w ").append(std::to_string(80 * cell.width));
    command.append(" -h ").append(std::to_string(30 * cell.height)).append(" ");
  }
  command.append("'").append(png.string()).append("' 2>/dev/null");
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

// The kitty stream as it was before compression: the same picture as plain
// base64 RGB in chunks of 4096 characters, for the bytes side by side.
void KittyStreamUncompressed(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const graphics::IndexedImage image = graphics::ScaleToCells(DesignScreen(), {8, 16});
    const std::size_t payload = image.pixels.size() * 4;  // 3 bytes, 4 characters a pixel
    const std::size_t chunks =
        (payload + graphics::kKittyChunkBytes - 1) / graphics::kKittyChunkBytes;
    // ESC _ G q=2,m=1; ... ESC \ per chunk, and the first chunk's keys.
    bytes = payload + chunks * 13 +
            std::string_view("a=T,f=24,s=640,v=480,i=1,p=1,c=80,r=30,C=1,").size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void AppendColour(std::string& out, const char* introducer, Rgb colour) {
  out.append(introducer).append(std::to_string(colour.red)).append(";");
  out.append(std::to_string(colour.green)).append(";").append(std::to_string(colour.blue));
}

// The whole frame written row by row in 24-bit colour, an SGR wherever a
// cell's colours differ from the ones last written.
std::string NaiveFullFrame(const graphics::FallbackFrame& frame) {
  std::string out;
  bool any = false;
  Rgb foreground{}, background{};
  for (int row = 0; row < ScreenMemory::kGraphicsRows; ++row) {
    out.append("\x1b[").append(std::to_string(row + 1)).append(";1H");
    for (int column = 0; column < ScreenMemory::kColumns; ++column) {
      const graphics::FallbackCell& cell =
          frame[static_cast<std::size_t>(row * ScreenMemory::kColumns + column)];
      if (!any || cell.foregroundRgb() != foreground || cell.backgroundRgb() != background) {
        AppendColour(out, "\x1b[38;2;", cell.foregroundRgb());
        AppendColour(out, ";48;2;", cell.backgroundRgb());
        out.push_back('m');
        foreground = cell.foregroundRgb();
        background = cell.backgroundRgb();
        any = true;
      }
      AppendUtf8(out, cell.character);
    }
  }
  return out;
}

// The braille frame written whole by a naive renderer.
void BrailleFrame(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = NaiveFullFrame(graphics::BrailleFrame(DesignScreen()));
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// The frame the terminal frontend writes for the design screen in the fallback.
void BraillePresenterFrame(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    kelvoran::platform::terminal::TerminalRenderer renderer(
        kelvoran::platform::terminal::ColourMode::trueColour, {30, 80});
    renderer.SetGraphicsPresenter(std::make_unique<graphics::FallbackPresenter>());
    std::string out;
    renderer.Render(DesignScreen(), out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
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
BENCHMARK(KittyStreamUncompressed);
BENCHMARK(KittyStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BrailleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BraillePresenterFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
