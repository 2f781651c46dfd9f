#include "console/canvas.h"

namespace kelvoran::console {

void Canvas::Reset(std::uint8_t foreground) {
  foreground_ = foreground;
  penPosition_ = {320, 240};
  penColor_ = foreground;
}

}  // namespace kelvoran::console
