#include <string>

#include "console/console.h"
#include "console/number_text.h"

namespace kelvoran::console {

// The number text and its trailing blank go out as one item, so the fit rule
// never splits a number across two rows.
void Console::PrintNumber(float value) {
  std::string item = FormatNumber(value);
  item += ' ';
  WriteItem(item);
}

}  // namespace kelvoran::console
