#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/decoded_picture.h"

namespace kelvoran::testing {

// A virtual X server (Debian's xvfb) of its own display number, for real
// terminal emulators to run in, with what a person at it would do: type
// (xdotool) and look (xwd). Everything it started ends with it.
class XDisplay {
 public:
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  // Empty where the server started; else why not.
  const std::string& failure() const { return failure_; }

  // Starts a program on the display, HOME an empty folder of its own so no
  // settings of the machine's user reach it. Returns its process id.
  pid_t Start(const std::vector<std::string>& command);

  // Waits until a window of the class has appeared and puts the pointer on
  // it, so that it has the keyboard.
  bool FocusWindowOfClass(const std::string& windowClass);

  // Types the text as key presses, a carriage return as Return.
  bool Type(const std::string& text);

  // The whole screen as xwd dumps it; nothing where that failed.
  std::optional<DecodedPicture> Screenshot() const;

  // Takes screenshots until one satisfies the test or the time is up.
  std::optional<DecodedPicture> WaitForScreen(
      const std::function<bool(const DecodedPicture&)>& shows,
      std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

 private:
  std::vector<std::string> Environment() const;
  bool Run(const std::vector<std::string>& command) const;

  std::string display_;
  std::string home_;
  std::string failure_;
  pid_t server_ = -1;
  std::vector<pid_t> started_;
};

// The screen's xwd dump (ZPixmap, 24 or 32 bits a pixel) as a picture.
std::optional<DecodedPicture> DecodeXwd(const std::string& bytes);

// Where the picture shows inside the screen: the top-left corner where it
// comes nearest, with the pixels that differ there by more than the
// tolerance of a colour level; nothing where no place comes near.
struct PicturePlace {
  int x = 0;
  int y = 0;
  std::size_t differing = 0;
};
std::optional<PicturePlace> FindPicture(const DecodedPicture& screen, const DecodedPicture& picture,
                                        int tolerance);

}  // namespace kelvoran::testing
