#include "console/graphics_frame.h"

#include <algorithm>
#include <array>

#include "io/cp437.h"
#include "graphics/graphics_colours.h"

namespace tputil {
namespace {

constexpr char32_t kUpperHalfBlock = U'\u2580';

// The colours of one block's pixels, strokes and other pixels apart.
struct BlockCounts {
  std::array<int, 4> area{};
  std::array<int, 4> stroke{};
  int strokeLeft = 0, strokeRight = -1, strokeTop = 0, strokeBottom = -1;
  int strokePixels = 0;
};

BlockCounts Count(const GraphicsScreen& screen, int x, int y, int size) {
  BlockCounts counts;
  for (int dy = 0; dy < size; ++dy) {
    for (int dx = 0; dx < size; ++dx) {
      const int px = x + dx;
      const int py = y + dy;
      if (px >= GraphicsScreen::kWidth || py >= GraphicsScreen::kHeight) continue;
      const int colour = screen.Pixel(px, py);
      if (!screen.IsStroke(px, py)) {
        ++counts.area[static_cast<std::size_t>(colour)];
        continue;
      }
      ++counts.stroke[static_cast<std::size_t>(colour)];
      if (colour == 0) continue;
      if (counts.strokePixels++ == 0) {
        counts.strokeLeft = counts.strokeRight = dx;
        counts.strokeTop = counts.strokeBottom = dy;
      }
      counts.strokeLeft = std::min(counts.strokeLeft, dx);
      counts.strokeRight = std::max(counts.strokeRight, dx);
      counts.strokeTop = std::min(counts.strokeTop, dy);
      counts.strokeBottom = std::max(counts.strokeBottom, dy);
    }
  }
  return counts;
}

// The most frequent of colours 1-3, 0 when none is there; ties go to the
// higher colour number.
int MostFrequent(const std::array<int, 4>& counts) {
  int best = 0;
  int best_count = 0;
  for (int colour = 1; colour <= 3; ++colour) {
    const int count = counts[static_cast<std::size_t>(colour)];
    if (count > 0 && count >= best_count) {
      best = colour;
      best_count = count;
    }
  }
  return best;
}

// Whether the block at (x, y) holds a stroke running `horizontal`ly (a row
// of it at least two pixels long) or vertically.
bool HasRun(const GraphicsScreen& screen, int x, int y, int size, bool horizontal) {
  if (x < 0 || y < 0 || x >= GraphicsScreen::kWidth || y >= GraphicsScreen::kHeight) return false;
  const BlockCounts counts = Count(screen, x, y, size);
  if (counts.strokePixels == 0) return false;
  return horizontal ? counts.strokeRight > counts.strokeLeft : counts.strokeBottom > counts.strokeTop;
}

// Whether the block at (x, y) holds strokes running both ways: a corner or
// a crossing.
bool HasCrossing(const GraphicsScreen& screen, int x, int y, int size) {
  if (x < 0 || y < 0 || x >= GraphicsScreen::kWidth || y >= GraphicsScreen::kHeight) return false;
  const BlockCounts counts = Count(screen, x, y, size);
  return counts.strokePixels > 0 && counts.strokeRight > counts.strokeLeft && counts.strokeBottom > counts.strokeTop;
}

bool StrokeIsCrowded(const GraphicsScreen& screen, int x, int y, int size, const BlockCounts& counts) {
  const bool wide = counts.strokeRight > counts.strokeLeft;
  const bool tall = counts.strokeBottom > counts.strokeTop;
  // Lines 6 pixels apart cross in neighbouring blocks two times in three;
  // of such a pair only the first is kept, so that crossings show as dots.
  if (wide && tall) return HasCrossing(screen, x - size, y, size) || HasCrossing(screen, x, y - size, size);
  if (wide) return HasRun(screen, x, y - size, size, true) || HasRun(screen, x, y + size, size, true);
  return HasRun(screen, x - size, y, size, false) || HasRun(screen, x + size, y, size, false);
}

}  // namespace

int GraphicsScale(int columns, int rows) {
  for (int scale : {1, 2, 4}) {
    if (columns >= GraphicsScreen::kWidth / scale && rows >= GraphicsScreen::kHeight / (2 * scale)) return scale;
  }
  return 0;
}

int BlockColour(const GraphicsScreen& screen, int x, int y, int scale) {
  if (scale <= 1) return screen.Pixel(x, y);
  const BlockCounts counts = Count(screen, x, y, scale);
  const int area = MostFrequent(counts.area);
  const int stroke = MostFrequent(counts.stroke);
  if (scale == 2) return stroke != 0 ? stroke : area;
  if (area != 0) return area;
  if (stroke != 0 && !StrokeIsCrowded(screen, x, y, scale, counts)) return stroke;
  return 0;
}

Frame CaptureGraphicsFrame(const Display& display, int scale) {
  const GraphicsScreen& screen = display.graphics();
  const int background = screen.background();
  const int palette = screen.palette();
  auto pc = [&](int colour) { return static_cast<std::uint8_t>(PcColourOf(colour, background, palette)); };

  Frame frame;
  frame.graphics = true;
  frame.columns = GraphicsScreen::kWidth / scale;
  frame.rows = GraphicsScreen::kHeight / (2 * scale);
  frame.cells.assign(static_cast<std::size_t>(frame.columns * frame.rows), FrameCell{});
  for (int row = 1; row <= frame.rows; ++row) {
    for (int column = 1; column <= frame.columns; ++column) {
      const int x = (column - 1) * scale;
      const int y = (row - 1) * 2 * scale;
      const std::uint8_t upper = pc(BlockColour(screen, x, y, scale));
      const std::uint8_t lower = pc(BlockColour(screen, x, y + scale, scale));
      // A cell of one colour is a blank: fewer bytes to send.
      frame.at(row, column) = upper == lower ? FrameCell{U' ', upper, lower} : FrameCell{kUpperHalfBlock, upper, lower};
    }
  }

  const int cell_columns = GraphicsScreen::kCellSize / scale;
  const int cell_rows = GraphicsScreen::kCellSize / (2 * scale);
  if (scale > 1) {
    for (int text_row = 1; text_row <= GraphicsScreen::kTextRows; ++text_row) {
      for (int text_column = 1; text_column <= GraphicsScreen::kTextColumns; ++text_column) {
        const std::uint8_t character = screen.TextAt(text_row, text_column);
        if (character == 0 || character == ' ') continue;
        const int top = (text_row - 1) * cell_rows + 1;
        const int left = (text_column - 1) * cell_columns + 1;
        for (int r = 0; r < cell_rows; ++r) {
          for (int c = 0; c < cell_columns; ++c) frame.at(top + r, left + c) = {U' ', pc(0), pc(0)};
        }
        frame.at(top, left) = {Cp437ToUnicode(character), pc(GraphicsScreen::kTextColour), pc(0)};
      }
    }
  }

  // The text cursor while a line is read; otherwise the terminal's cursor
  // marks the editor's cross where the blocks may not show it.
  frame.cursorVisible = false;
  if (display.reading()) {
    frame.cursorVisible = true;
    frame.cursorRow = (screen.row() - 1) * cell_rows + 1;
    frame.cursorColumn = (screen.column() - 1) * cell_columns + 1;
  } else if (screen.marked() && scale > 1) {
    const int x = screen.markX();
    const int y = screen.markY();
    const int shown = BlockColour(screen, x - x % scale, y - y % scale, scale);
    if (scale >= 4 || shown != screen.Pixel(x, y)) {
      frame.cursorVisible = true;
      frame.cursorRow = y / (2 * scale) + 1;
      frame.cursorColumn = x / scale + 1;
    }
  }
  return frame;
}

}  // namespace tputil
