#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>
#include <utility>
#include <vector>

namespace kelvoran::platform {

enum class ScreenMode : std::uint8_t { kText = 0, kGraphics = 12 };
enum class CursorShape : std::uint8_t { kUnderline, kHalfBlock };

// A text-mode cell. The attribute holds the foreground in bits 0-3, the
// background in bits 4-6 and the blink flag in bit 7, as the PC keeps it.
struct TextCell {
  std::uint8_t code = ' ';
  std::uint8_t attribute = 0x07;
  constexpr bool operator==(const TextCell&) const = default;
  constexpr int foreground() const { return attribute & 0x0F; }
  constexpr int background() const { return (attribute >> 4) & 0x07; }
  constexpr bool blinks() const { return (attribute & 0x80) != 0; }
};

constexpr std::uint8_t MakeAttribute(int foreground, int background, bool blink) {
  return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4) |
                                   (blink ? 0x80 : 0));
}

// What text output last wrote into a graphics cell, kept until a drawing
// operation touches one of the cell's pixels. Frontends without pixels show it.
struct CellText {
  std::uint8_t code = 0;
  std::uint8_t colour = 0;
  bool present = false;
  constexpr bool operator==(const CellText&) const = default;
};

// The way an arrowhead drawn in a graphics cell points, for frontends whose
// cells cannot show so small a shape (none: the cell holds no arrowhead).
enum class ArrowDirection : std::uint8_t { kNone, kUpLeft, kUpRight, kDownRight, kDownLeft };

struct CellArrow {
  ArrowDirection direction = ArrowDirection::kNone;
  std::uint8_t colour = 0;
  constexpr bool operator==(const CellArrow&) const = default;
};

// Cell coordinates here are counted from 0.
struct Cursor {
  bool visible = false;
  CursorShape shape = CursorShape::kUnderline;
  int row = 0;
  int column = 0;
  constexpr bool operator==(const Cursor&) const = default;
};

// The emulated display: the 80 x 25 text screen, or the 640 x 480 pixel screen
// with its 80 x 30 grid of 8 x 16 cells. Pure data, no I/O.
class ScreenMemory {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kTextRows = 25;
  static constexpr int kGraphicsRows = 30;
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;
  static constexpr int kCellWidth = 8;
  static constexpr int kCellHeight = 16;

  ScreenMemory();

  ScreenMode mode() const { return mode_; }
  int rows() const { return mode_ == ScreenMode::kText ? kTextRows : kGraphicsRows; }

  // Switches the display and clears it: blanks in light grey on black, or
  // every pixel colour 0 with no cell text.
  void SwitchMode(ScreenMode mode);

  // Handing out a cell to write counts as a change.
  TextCell& textCell(int row, int column) {
    ++version_;
    return text_[Index(row, column)];
  }
  const TextCell& textCell(int row, int column) const { return text_[Index(row, column)]; }
  std::span<const TextCell> textCells() const { return text_; }

  std::uint8_t pixel(int x, int y) const { return pixels_[PixelIndex(x, y)]; }
  static constexpr bool OnScreen(int x, int y) {
    return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
  }
  // Sets one pixel, clipped to the screen; the cell it lies in no longer holds text.
  void SetPixel(int x, int y, std::uint8_t colour);
  std::span<const std::uint8_t> pixels() const { return pixels_; }

  // Repaints a whole graphics cell with the glyph in the colour and the rest
  // of the cell in colour 0, and records the character there.
  void WriteGlyphCell(int row, int column, std::uint8_t code, std::uint8_t colour);
  const CellText& cellText(int row, int column) const { return cellText_[Index(row, column)]; }
  // Records that the cell's pixels hold an arrowhead (the pixels themselves
  // are drawn as any others); kept until the cell's rows are cleared.
  void MarkArrow(int row, int column, CellArrow arrow);
  const CellArrow& cellArrow(int row, int column) const { return arrows_[Index(row, column)]; }

  // Fills rows first..last (inclusive) of the current mode with blanks in the
  // attribute (text mode) or with colour 0 (graphics mode).
  void FillRows(int first, int last, std::uint8_t attribute);
  // Moves rows first+1..last up by one row; row last becomes blank as FillRows.
  void ScrollUp(int first, int last, std::uint8_t attribute);

  // Goes up with every change of cells, pixels or mode (not of the cursor), so
  // a frontend can tell cheaply that there is nothing new to show.
  std::uint64_t version() const { return version_; }

  Cursor cursor;

 private:
  static constexpr std::size_t Index(int row, int column) {
    return static_cast<std::size_t>(row * kColumns + column);
  }
  static constexpr std::size_t PixelIndex(int x, int y) {
    return static_cast<std::size_t>(y * kWidth + x);
  }

  // Zeroed memory as calloc gives it, which for a block the size of the
  // pixels is fresh pages from the system that nobody has written yet: the
  // graphics screen costs no page until it is drawn on, so a session that
  // starts in text mode does not pay for it before its first screen.
  template <typename T>
  struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <typename U>
    explicit ZeroedAllocator(const ZeroedAllocator<U>& /*other*/) {}
    T* allocate(std::size_t count) {
      void* memory = std::calloc(count, sizeof(T));
      if (memory == nullptr) throw std::bad_alloc();
      return static_cast<T*>(memory);
    }
    void deallocate(T* memory, std::size_t /*count*/) { std::free(memory); }
    // A value-initialised element is already there: zero.
    template <typename U>
    void construct(U* /*element*/) {}
    template <typename U, typename... Arguments>
    void construct(U* element, Arguments&&... arguments) {
      ::new (static_cast<void*>(element)) U(std::forward<Arguments>(arguments)...);
    }
    bool operator==(const ZeroedAllocator&) const = default;
  };

  std::uint64_t version_ = 0;
  ScreenMode mode_ = ScreenMode::kText;
  std::array<TextCell, kColumns * kTextRows> text_{};
  std::vector<std::uint8_t, ZeroedAllocator<std::uint8_t>> pixels_;
  bool pixelsZero_ = true;  // no pixel has been set since the last clear
  std::array<CellText, kColumns * kGraphicsRows> cellText_{};
  std::array<CellArrow, kColumns * kGraphicsRows> arrows_{};
};

}  // namespace kelvoran::platform
