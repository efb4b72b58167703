// The four-colour 320x200 graphics screen in memory: colour numbers 0-3 per
// pixel, the background colour and palette that say how they look, and a
// 40x25 grid of 8x8 text cells drawn into the pixels. The only writer of
// its pixels; renderers and the screen log only read it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tputil {

// A regular grid of cells drawn on the screen (the image editor's): its
// outer lines at `left`, `top`, cells `pitch` pixels apart, each cell's
// inside starting one pixel in from its lines, and the rectangle of free
// screen around it (right and bottom exclusive). A renderer too coarse for
// single pixels may draw the grid in that rectangle at a size of its own.
struct PixelGrid {
  int left = 0;
  int top = 0;
  int pitch = 6;
  int columns = 0;
  int rows = 0;
  int lineColour = 3;
  int areaLeft = 0;
  int areaTop = 0;
  int areaRight = 0;
  int areaBottom = 0;
  bool operator==(const PixelGrid&) const = default;
};

class GraphicsScreen {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;
  static constexpr int kTextRows = 25;
  static constexpr int kTextColumns = 40;
  static constexpr int kCellSize = 8;
  // Text is drawn in colour 3 on colour 0, as the four-colour mode prints.
  static constexpr int kTextColour = 3;

  GraphicsScreen();

  // Every pixel 0, the text grid blank, the text cursor to row 1, column 1.
  void Clear();
  // Background 0-15 (PC colours) and palette 0 or 1; out-of-range values
  // are the caller's to refuse.
  void SetColours(int background, int palette);
  int background() const { return background_; }
  int palette() const { return palette_; }

  // Colour numbers are taken modulo 4; points off the screen are clipped.
  void SetPixel(int x, int y, int colour);
  int Pixel(int x, int y) const;
  void Line(int x1, int y1, int x2, int y2, int colour);
  void Box(int x1, int y1, int x2, int y2, int colour);
  void FilledBox(int x1, int y1, int x2, int y2, int colour);
  // Fills outward from (x, y) up to pixels of `border`, which stay.
  void FloodFill(int x, int y, int colour, int border);

  // The rectangle between the corners, copied into `words` in the packed
  // four-colour layout: word 0 the width in bits, word 1 the height, then
  // the rows as bytes of four pixels, leftmost pixel highest, two bytes to
  // a word, the earlier byte low. False, with nothing written, when the
  // rectangle is off the screen or does not fit.
  bool GetBlock(int x1, int y1, int x2, int y2, std::span<std::int16_t> words) const;
  // Draws such a block with its top-left corner at (x, y), replacing the
  // pixels there. False, with nothing drawn, when its words 0 and 1 give a
  // rectangle that is off the screen or needs more words than there are.
  bool PutBlock(int x, int y, std::span<const std::int16_t> words);
  // How many words a block of w by h pixels takes.
  static int BlockWords(int width, int height);

  // Text: rows and columns count from 1. Writing past column 40 continues
  // on the next row; a line end on row 25 scrolls the screen up one row of
  // cells.
  void Locate(int row, int column);
  int row() const { return row_; }
  int column() const { return column_; }
  void Write(std::string_view bytes);
  void NewLine();
  // How often the text has scrolled the screen up.
  std::uint64_t scrolls() const { return scrolls_; }
  // The character a text cell holds; 0 once pixels have been drawn over it.
  std::uint8_t TextAt(int row, int column) const { return text_[(row - 1) * kTextColumns + (column - 1)]; }
  // The 40 bytes of one text row, a cell drawn over showing as a blank.
  std::string TextRowBytes(int row) const;
  // Each pixel's colour number as a digit, one line of 320 per pixel row.
  std::string PixelRows() const;

  // A point the user must be able to find (the editor's cross); renderers
  // that cannot show single pixels mark it with a glyph of their own.
  void SetMark(int x, int y);
  void ClearMark();
  bool marked() const { return marked_; }
  int markX() const { return mark_x_; }
  int markY() const { return mark_y_; }

  // The grid drawn on the screen, forgotten when the screen is cleared or
  // scrolls.
  void DeclareGrid(const PixelGrid& grid);
  const std::optional<PixelGrid>& grid() const { return grid_; }

  // Whether the last writer of a pixel was a line or a box outline: thin
  // strokes that a coarse renderer may thin out further.
  bool IsStroke(int x, int y) const { return stroke_[Index(x, y)] != 0; }

  // Grows with every change; renderers compare it to skip idle frames.
  std::uint64_t version() const { return version_; }

 private:
  static int Index(int x, int y) { return y * kWidth + x; }
  static bool OnScreen(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }
  void Put(int x, int y, int colour, bool stroke);
  void DrawGlyph(int row, int column, std::uint8_t character);
  void ScrollUp();

  std::array<std::uint8_t, kWidth * kHeight> pixels_{};
  std::array<std::uint8_t, kWidth * kHeight> stroke_{};
  std::array<std::uint8_t, kTextRows * kTextColumns> text_{};
  int background_ = 0;
  int palette_ = 0;
  int row_ = 1;
  int column_ = 1;
  std::optional<PixelGrid> grid_;
  bool marked_ = false;
  int mark_x_ = 0;
  int mark_y_ = 0;
  std::uint64_t scrolls_ = 0;
  std::uint64_t version_ = 0;
};

}  // namespace tputil
