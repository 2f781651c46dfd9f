#include "platform/browser/page/page_bridge.h"

#include <emscripten.h>

#include <array>

// The page script keeps its state in Module.kelvoranPage (web/page.js).

// clang-format off
EM_JS(int, kelvoran_take_input, (char* text, int textSize, char* code, int codeSize), {
  const input = Module.kelvoranPage.queue.shift();
  if (input === undefined) return -1;
  stringToUTF8(input.text, text, textSize);
  stringToUTF8(input.code, code, codeSize);
  return (input.ctrl ? 1 : 0) | (input.alt ? 2 : 0) | (input.shift ? 4 : 0) |
         (input.pasted ? 8 : 0);
});

// Cutting the length empties the existing array, so other references to the queue stay valid.
EM_JS(void, kelvoran_discard_input, (), {
  Module.kelvoranPage.queue.length = 0;
});

EM_ASYNC_JS(void, kelvoran_wait_for_input, (double milliseconds), {
  await Module.kelvoranPage.waitForInput(milliseconds);
});

EM_JS(double, kelvoran_now, (), {
  return performance.now();
});

// The byte array is a view of the program's memory, not a copy, at four bytes a pixel. ImageData
// throws if the length does not match the width and height.
EM_JS(void, kelvoran_show_frame, (const void* pixels, int width, int height), {
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
  Module.kelvoranPage.showFrame(new ImageData(bytes, width, height));
});

EM_JS(void, kelvoran_sound_bell, (), {
  Module.kelvoranPage.bell();
});

EM_ASYNC_JS(void, kelvoran_load_drive, (const char* root), {
  await Module.kelvoranPage.loadDrive(FS, UTF8ToString(root));
});

EM_JS(void, kelvoran_show_ended, (const char* detail), {
  Module.kelvoranPage.showEnded(UTF8ToString(detail));
});

EM_JS(void, kelvoran_hide_ended, (), {
  Module.kelvoranPage.hideEnded();
});

EM_JS(int, kelvoran_offer_simulation, (const char* netlist, const char* fault,
                                       double milliseconds), {
  return Module.kelvoranPage.offerSimulation(UTF8ToString(netlist), UTF8ToString(fault),
                                             milliseconds);
});

EM_JS(void, kelvoran_withdraw_simulation, (), {
  Module.kelvoranPage.withdrawSimulation();
});

// The oldest queued run's number, with the sizes of its two texts; -1 for none.
EM_JS(int, kelvoran_peek_simulator_output, (int* sizes), {
  const output = Module.kelvoranPage.simulatorOutputs[0];
  if (output === undefined) return -1;
  HEAP32[sizes >> 2] = output.printed.length;
  HEAP32[(sizes >> 2) + 1] = output.rawFile.length;
  return output.serial;
});

EM_JS(void, kelvoran_take_simulator_output, (char* printed, char* rawFile), {
  const output = Module.kelvoranPage.simulatorOutputs.shift();
  HEAPU8.set(output.printed, printed);
  HEAPU8.set(output.rawFile, rawFile);
});

EM_JS(void, kelvoran_show_simulation, (int serial, const char* report, const char* diagram,
                                       int pulse), {
  Module.kelvoranPage.showSimulation(serial, UTF8ToString(report), UTF8ToString(diagram),
                                     pulse !== 0);
});

EM_JS(void, kelvoran_show_simulation_fault, (int serial, const char* fault), {
  Module.kelvoranPage.showSimulationFault(serial, UTF8ToString(fault));
});
// clang-format on

namespace kelvoran::platform::browser::page {

namespace {
// A key name or code is a few bytes; the page hands paste over in chunks of
// at most 256 characters, four bytes each at most.
constexpr int kTextSize = 1100;
constexpr int kCodeSize = 64;
}  // namespace

std::optional<PageInput> TakeInput() {
  std::array<char, kTextSize> text{};
  std::array<char, kCodeSize> code{};
  // A negative result means an empty queue. Otherwise the bits are 1 for Ctrl, 2 for Alt, 4 for
  // Shift and 8 for pasted, so 5 is Ctrl with Shift.
  const int flags = kelvoran_take_input(text.data(), kTextSize, code.data(), kCodeSize);
  if (flags < 0) return std::nullopt;
  PageInput input;
  input.text = text.data();
  input.code = code.data();
  input.ctrl = (flags & 1) != 0;
  input.alt = (flags & 2) != 0;
  input.shift = (flags & 4) != 0;
  input.pasted = (flags & 8) != 0;
  return input;
}

void DiscardInput() {
  kelvoran_discard_input();
}

void WaitForInput(double milliseconds) {
  kelvoran_wait_for_input(milliseconds);
}

double Now() {
  return kelvoran_now();
}

void ShowFrame(const Frame& frame) {
  kelvoran_show_frame(frame.pixels.data(), frame.width, frame.height);
}

void SoundBell() {
  kelvoran_sound_bell();
}

void LoadDrive(std::string_view root) {
  // A string_view need not end in a zero byte, which UTF8ToString looks for, hence the temporary
  // string.
  kelvoran_load_drive(std::string(root).c_str());
}

void ShowEnded(std::string_view detail) {
  kelvoran_show_ended(std::string(detail).c_str());
}

void HideEnded() {
  kelvoran_hide_ended();
}

int OfferSimulation(std::string_view netlist, std::string_view fault,
                    std::chrono::milliseconds timeLimit) {
  return kelvoran_offer_simulation(std::string(netlist).c_str(), std::string(fault).c_str(),
                                   static_cast<double>(timeLimit.count()));
}

void WithdrawSimulation() {
  kelvoran_withdraw_simulation();
}

std::optional<SimulatorOutput> TakeSimulatorOutput() {
  std::array<int, 2> sizes{};
  const int serial = kelvoran_peek_simulator_output(sizes.data());
  if (serial < 0) return std::nullopt;
  SimulatorOutput output;
  output.serial = serial;
  output.printed.resize(static_cast<std::size_t>(sizes[0]));
  output.rawFile.resize(static_cast<std::size_t>(sizes[1]));
  kelvoran_take_simulator_output(output.printed.data(), output.rawFile.data());
  return output;
}

void ShowSimulation(int serial, std::string_view report, std::string_view diagram, bool pulse) {
  kelvoran_show_simulation(serial, std::string(report).c_str(), std::string(diagram).c_str(),
                           pulse ? 1 : 0);
}

void ShowSimulationFault(int serial, std::string_view fault) {
  kelvoran_show_simulation_fault(serial, std::string(fault).c_str());
}

}  // namespace kelvoran::platform::browser::page
