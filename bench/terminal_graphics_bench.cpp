// The finished design screens of both forms through each way they can reach
// a terminal: our sixel string, for a terminal of any background and for one
// whose background is black, beside libsixel's img2sixel -E size of the same
// picture; the kitty stream beside the base64 of the program's own PNG of
// the screen and beside that of zopflipng --filters=0 of the same PNG (where
// zopfli is installed); and the braille frame as a naive full-frame renderer
// would write it. Each picture benchmark reports its bytes, the bytes it is
// measured against and their ratio; the time is the encoding's.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
using kelvoran::platform::terminal::CellSize;
namespace graphics = kelvoran::platform::terminal_graphics;

const ScreenMemory& DesignScreen(std::string_view keys = kelvoran::testing::kWorkedNpnKeys) {
  static std::map<std::string_view, ScreenMemory> screens;
  auto found = screens.find(keys);
  if (found == screens.end())
    found = screens.emplace(keys, kelvoran::testing::FinishedDesignScreen(keys)).first;
  return found->second;
}

// The base64 of the PNG `kelvoran design --png` writes of the screen.
std::size_t PngBase64Bytes(const ScreenMemory& screen) {
  return (kelvoran::cli::EncodeScreenPng(screen).size() + 2) / 3 * 4;
}

// The picture's bytes, what they are measured against, and their ratio.
void ReportBytes(benchmark::State& state, std::size_t bytes, const char* against,
                 std::size_t againstBytes) {
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters[against] = static_cast<double>(againstBytes);
  state.counters["ratio"] =
      againstBytes == 0 ? 0.0 : static_cast<double>(bytes) / static_cast<double>(againstBytes);
}

// The bytes img2sixel -E size writes for the screen saved as PNG; at another
// cell size it scales the picture itself, nearest neighbour too. 0 where it
// is missing.
std::size_t Img2sixelBytes(const ScreenMemory& screen, CellSize cell) {
  const std::filesystem::path png =
      std::filesystem::temp_directory_path() / "kelvoran_design_screen.png";
  kelvoran::cli::WriteFileBytes(png, kelvoran::cli::EncodeScreenPng(screen));
  std::string command = "img2sixel -E size ";
  if (cell != CellSize{8, 16}) {
    command.append("-r nearest -w ").append(std::to_string(80 * cell.width));
    command.append(" -h ").append(std::to_string(30 * cell.height)).append(" ");
  }
  command.append("'").append(png.string()).append("' 2>/dev/null");
  std::size_t bytes = 0;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) bytes += got;
    if (pclose(pipe) != 0) bytes = 0;
  }
  std::filesystem::remove(png);
  return bytes;
}

// The bytes of the base64 of zopflipng --filters=0 of the program's PNG of
// the screen: the same pixels deflated by a compressor that takes a second
// where the program has milliseconds. 0 where zopflipng is missing.
std::size_t ZopfliBase64Bytes(const ScreenMemory& screen) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::filesystem::path png = folder / "kelvoran_design_screen.png";
  const std::filesystem::path zopfli = folder / "kelvoran_design_screen_zopfli.png";
  kelvoran::cli::WriteFileBytes(png, kelvoran::cli::EncodeScreenPng(screen));
  const std::string command =
      "zopflipng -y --filters=0 '" + png.string() + "' '" + zopfli.string() + "' >/dev/null 2>&1";
  std::size_t bytes = 0;
  if (std::system(command.c_str()) == 0) {
    std::error_code error;
    const auto size = std::filesystem::file_size(zopfli, error);
    if (!error) bytes = (static_cast<std::size_t>(size) + 2) / 3 * 4;
  }
  std::filesystem::remove(png);
  std::filesystem::remove(zopfli);
  return bytes;
}

// --- The benchmarks.

// The sixel string for a terminal of any background, or one whose background
// is black, where black is left to the terminal's fill.
void SixelEncode(benchmark::State& state, std::string_view keys, CellSize cell,
                 bool blackBackground) {
  const std::size_t libsixel = Img2sixelBytes(DesignScreen(keys), cell);
  if (libsixel == 0) {
    state.SkipWithError("img2sixel is not installed (apt-get install libsixel-bin)");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string sixel = graphics::EncodeSixel(
        graphics::ScaleToCells(DesignScreen(keys), cell), graphics::sixel::kStandardPalette,
        blackBackground ? std::optional<std::uint8_t>(0) : std::nullopt);
    bytes = sixel.size();
    benchmark::DoNotOptimize(sixel.data());
  }
  ReportBytes(state, bytes, "img2sixel", libsixel);
  if (cell == CellSize{8, 16})
    state.counters["png_base64"] = static_cast<double>(PngBase64Bytes(DesignScreen(keys)));
}

void KittyStream(benchmark::State& state, std::string_view keys) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string stream =
        graphics::KittyShowImage(graphics::ScaleToCells(DesignScreen(keys), {8, 16}), 1);
    bytes = stream.size();
    benchmark::DoNotOptimize(stream.data());
  }
  ReportBytes(state, bytes, "png_base64", PngBase64Bytes(DesignScreen(keys)));
  if (const std::size_t zopfli = ZopfliBase64Bytes(DesignScreen(keys)); zopfli > 0) {
    state.counters["zopfli_base64"] = static_cast<double>(zopfli);
    state.counters["zopfli_ratio"] = static_cast<double>(bytes) / static_cast<double>(zopfli);
  }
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

// The frame the terminal frontend writes for the design screen in the
// fallback, in a terminal of 30 rows, or of 24, where the rows it leaves out
// are worked out first.
void BraillePresenterFrame(benchmark::State& state, int rows) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    kelvoran::platform::terminal::TerminalRenderer renderer(
        kelvoran::platform::terminal::ColourMode::kTrueColour, {rows, 80});
    renderer.SetGraphicsPresenters({nullptr, std::make_unique<graphics::FallbackPresenter>()});
    std::string out;
    renderer.Render(DesignScreen(), out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK_CAPTURE(SixelEncode, npn, kelvoran::testing::kWorkedNpnKeys, CellSize{8, 16}, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SixelEncode, pnp, kelvoran::testing::kWorkedPnpKeys, CellSize{8, 16}, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SixelEncode, full_check, kelvoran::testing::kFullCheckKeys, CellSize{8, 16},
                  false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SixelEncode, npn_10x20, kelvoran::testing::kWorkedNpnKeys, CellSize{10, 20},
                  false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SixelEncode, npn_black, kelvoran::testing::kWorkedNpnKeys, CellSize{8, 16}, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SixelEncode, pnp_black, kelvoran::testing::kWorkedPnpKeys, CellSize{8, 16}, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SixelEncode, full_check_black, kelvoran::testing::kFullCheckKeys, CellSize{8, 16},
                  true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SixelEncode, npn_10x20_black, kelvoran::testing::kWorkedNpnKeys, CellSize{10, 20},
                  true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KittyStream, npn, kelvoran::testing::kWorkedNpnKeys)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KittyStream, pnp, kelvoran::testing::kWorkedPnpKeys)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KittyStream, full_check, kelvoran::testing::kFullCheckKeys)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BrailleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BraillePresenterFrame, rows30, 30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BraillePresenterFrame, rows24, 24)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
