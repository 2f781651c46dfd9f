#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/browser/dom_keys.h"
#include "platform/browser/frame_painter.h"

// The calls between the program and the page script around it (web/page.js).
namespace kelvoran::platform::browser::page {

// One input event the page has queued: a key press, or pasted text.
struct PageInput {
  bool pasted = false;
  std::string text;  // the key's KeyboardEvent.key, or the pasted text
  std::string code;  // the key's KeyboardEvent.code
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  DomKey key() const { return {text, code, ctrl, alt, shift}; }
};

// The oldest input event the page has queued, if any.
std::optional<PageInput> TakeInput();
// Throws away every input event queued so far.
void DiscardInput();
// Returns when an input event is queued or the time is up, letting the page
// run meanwhile; returns at once when one is waiting.
void WaitForInput(double milliseconds);
// Milliseconds since the page started.
double Now();

// Shows a frame on the canvas, at its own size in canvas pixels.
void ShowFrame(const Frame& frame);
void SoundBell();

// Copies the page's drive files from the page's folder on the server into
// the folder that stands for drive C:, afresh: a file the server no longer
// has is gone from it too.
void LoadDrive(std::string_view root);

// The notice that the program has ended, over the last screen; `detail` is
// shown above it when not empty.
void ShowEnded(std::string_view detail);
void HideEnded();

}  // namespace kelvoran::platform::browser::page
