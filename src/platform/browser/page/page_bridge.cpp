/*
 * Connects the C++ program to the page script through small JavaScript functions compiled into the
 * module. Input comes in by polling a queue that the page fills; frames, the bell and the end
 * notice go out as direct calls. Waiting for input and loading the drive are asynchronous: they
 * suspend the program until the page's promise settles, and the page's own events can run
 * meanwhile.
 */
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

}  // namespace kelvoran::platform::browser::page
