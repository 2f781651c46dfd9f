#include "support/virtual_terminal.h"

#include <vterm.h>

#include <utility>

#include "platform/utf8.h"

namespace kelvoran::testing {

namespace {

// Turns the 1-based position into libvterm's 0-based one. The cell starts zeroed, so a position
// libvterm rejects reads as an empty cell.
VTermScreenCell CellAt(VTermScreen* screen, int row, int column) {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell);
  return cell;
}

// Takes the colour by value because the conversion, which resolves indexed and default colours,
// overwrites it.
platform::Rgb RgbOf(VTermScreen* screen, VTermColor colour) {
  vterm_screen_convert_color_to_rgb(screen, &colour);
  return {colour.rgb.red, colour.rgb.green, colour.rgb.blue};
}

// Only an exact match counts; -1 means the colour is not one of the 16.
int PaletteNumber(platform::Rgb rgb) {
  for (int colour = 0; colour < 16; ++colour) {
    if (platform::PaletteRgb(colour) == rgb) return colour;
  }
  return -1;
}

}  // namespace

std::string Utf8(char32_t c) {
  std::string out;
  platform::AppendUtf8(out, c);
  return out;
}

VirtualTerminal::VirtualTerminal(int rows, int columns, bool alternateScreen)
    : rows_(rows), columns_(columns) {
  vterm_ = vterm_new(rows, columns);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(
      vterm_,
      [](const char* bytes, std::size_t length, void* user) {
        auto* self = static_cast<VirtualTerminal*>(user);
        if (self->answer_) self->answer_(std::string_view(bytes, length));
      },
      this);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_enable_altscreen(screen_, alternateScreen ? 1 : 0);
  static VTermScreenCallbacks callbacks{};
  callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
    auto* flags = static_cast<Flags*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) flags->cursorVisible = value->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) flags->alternateScreen = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) flags->cursorShape = value->number;
    return 1;
  };
  vterm_screen_set_callbacks(screen_, &callbacks, &flags_);
  // The cursor's colour, which this libvterm leaves to its user: asked, it
  // is told as xterm tells it; set and reset, it is kept.
  static VTermParserCallbacks fallbacks{};
  fallbacks.osc = [](const char* command, std::size_t length, void* user) {
    auto* self = static_cast<VirtualTerminal*>(user);
    const std::string_view osc(command, length);
    if (osc == "12;?") {
      if (self->answer_) self->answer_("\x1b]12;rgb:" + self->cursorColourAnswer_ + "\x1b\\");
    } else if (osc.starts_with("12;")) {
      self->cursorColour_ = std::string(osc.substr(3));
    } else if (osc == "112") {
      self->cursorColour_.reset();
    } else {
      return 0;
    }
    return 1;
  };
  vterm_screen_set_unrecognised_fallbacks(screen_, &fallbacks, this);
  vterm_screen_reset(screen_, 1);
}

VirtualTerminal::~VirtualTerminal() {
  // Frees the screen and state layers as well; screen_ must not be freed separately.
  vterm_free(vterm_);
}

namespace {

// How many bytes at the end of `bytes` are the start of a UTF-8 character
// whose other bytes have not come yet.
std::size_t UnfinishedCharacter(std::string_view bytes) {
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

}  // namespace

// Output comes in pieces cut anywhere, more so on a busy machine, and
// libvterm 0.1 reads a cut in some places wrongly: a UTF-8 character cut in
// two becomes two U+FFFD, an operating system command cut in two is handed
// over as two commands, each a part, and a cut inside its ending ESC \ loses
// the rest of the piece. What may be so cut waits for the next piece.
void VirtualTerminal::Feed(std::string_view bytes) {
  std::string joined;
  if (!unfinished_.empty()) {
    joined = std::exchange(unfinished_, {});
    joined.append(bytes);
    bytes = joined;
  }
  std::size_t whole = bytes.size();
  const std::size_t command = bytes.rfind("\x1b]");
  if (command != std::string_view::npos && bytes.find('\a', command) == std::string_view::npos &&
      bytes.find("\x1b\\", command) == std::string_view::npos) {
    whole = command;
  } else if (bytes.ends_with('\x1b')) {
    whole = bytes.size() - 1;
  } else {
    whole = bytes.size() - UnfinishedCharacter(bytes);
  }
  unfinished_ = bytes.substr(whole);
  vterm_input_write(vterm_, bytes.data(), whole);
  vterm_screen_flush_damage(screen_);
}

void VirtualTerminal::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vterm_, rows, columns);
}

char32_t VirtualTerminal::Character(int row, int column) const {
  const VTermScreenCell cell = CellAt(screen_, row, column);
  // A cell never written holds 0 and reads as a space. Only the first code point is returned;
  // combining marks are left out.
  return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

platform::Rgb VirtualTerminal::Foreground(int row, int column) const {
  return RgbOf(screen_, CellAt(screen_, row, column).fg);
}

platform::Rgb VirtualTerminal::Background(int row, int column) const {
  return RgbOf(screen_, CellAt(screen_, row, column).bg);
}

bool VirtualTerminal::Blinks(int row, int column) const {
  return CellAt(screen_, row, column).attrs.blink != 0;
}

bool VirtualTerminal::Bold(int row, int column) const {
  return CellAt(screen_, row, column).attrs.bold != 0;
}

bool VirtualTerminal::Underlined(int row, int column) const {
  return CellAt(screen_, row, column).attrs.underline != 0;
}

bool VirtualTerminal::Reversed(int row, int column) const {
  return CellAt(screen_, row, column).attrs.reverse != 0;
}

std::optional<std::pair<int, int>> VirtualTerminal::EditCursor() const {
  if (cursorVisible()) return Cursor();
  // With the cursor hidden, the first marked cell from the top left wins, so other underlined or
  // reversed text above it would be taken instead.
  for (int row = 1; row <= rows_; ++row) {
    for (int column = 1; column <= columns_; ++column) {
      if (Underlined(row, column) || Reversed(row, column)) return std::make_pair(row, column);
    }
  }
  return std::nullopt;
}

bool VirtualTerminal::DefaultColours(int row, int column) const {
  const VTermScreenCell cell = CellAt(screen_, row, column);
  // Tests the colours before any RGB conversion: an explicit colour that happens to equal the
  // default does not count.
  return VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
}

std::string VirtualTerminal::RowText(int row) const {
  return Text(row, 1, columns_);
}

std::string VirtualTerminal::Text(int row, int column, int count) const {
  std::string text;
  for (int at = column; at < column + count; ++at) text += Utf8(Character(row, at));
  return text;
}

std::string VirtualTerminal::ColourRow(int row, const std::map<std::uint8_t, char>& legend) const {
  std::string colours;
  for (int column = 1; column <= columns_; ++column) {
    const int foreground = PaletteNumber(Foreground(row, column));
    const int background = PaletteNumber(Background(row, column));
    // Blue background 1 with white foreground 15 gives 31, which is 0x1F. A -1 from PaletteNumber
    // makes a meaningless key here, but the test below discards it.
    auto found = legend.find(static_cast<std::uint8_t>(background * 16 + foreground));
    // Backgrounds stop at 7 because the attribute's top bit means blink in PC text mode.
    colours += foreground < 0 || background < 0 || background > 7 || found == legend.end()
                   ? '?'
                   : found->second;
  }
  return colours;
}

bool VirtualTerminal::ScreenContains(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row) {
    // Searches row by row, so text that wraps onto the next row is not found.
    if (RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

std::string VirtualTerminal::ScreenDump() const {
  std::string dump;
  for (int row = 1; row <= rows_; ++row) dump += RowText(row) + "\n";
  return dump;
}

std::pair<int, int> VirtualTerminal::Cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return {position.row + 1, position.col + 1};
}

bool VirtualTerminal::penIsDefault() const {
  VTermState* state = vterm_obtain_state(vterm_);
  VTermValue value{};
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  const bool defaultForeground = VTERM_COLOR_IS_DEFAULT_FG(&value.color);
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  const bool defaultBackground = VTERM_COLOR_IS_DEFAULT_BG(&value.color);
  bool plain = true;
  for (VTermAttr attribute : {VTERM_ATTR_BOLD, VTERM_ATTR_BLINK, VTERM_ATTR_REVERSE,
                              VTERM_ATTR_ITALIC, VTERM_ATTR_UNDERLINE}) {
    // The value is a union that held a colour just before, so it is cleared first. Flags and the
    // underline number share the same int storage, which lets one test cover them.
    value = {};
    vterm_state_get_penattr(state, attribute, &value);
    if (value.number != 0) plain = false;
  }
  return defaultForeground && defaultBackground && plain;
}

}  // namespace kelvoran::testing
