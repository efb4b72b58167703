#include "console/graphics_frame.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/grid_layout.h"
#include "io/cp437.h"
#include "graphics/graphics_colours.h"

namespace tputil {
namespace {

constexpr char32_t kUpperHalfBlock = U'\u2580';
constexpr char32_t kCrossGlyph = U'\u253C';
// The cross with a heavy arm up or down: over a terminal cell of which only
// the upper or the lower half is the cursor's cell.
constexpr char32_t kCrossUpperGlyph = U'\u2540';
constexpr char32_t kCrossLowerGlyph = U'\u2541';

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


// The colours of the blocks of a frame, one block a column wide and a
// half-row high.
struct BlockImage {
  BlockImage(int columns_, int halves_)
      : columns(columns_), halves(halves_), colours(static_cast<std::size_t>(columns_ * halves_)) {}
  std::uint8_t& at(int x, int y) { return colours[static_cast<std::size_t>(y * columns + x)]; }
  int columns;
  int halves;
  std::vector<std::uint8_t> colours;
};

// The cursor cross as drawn: where, in which colour, over which.
struct CrossMark {
  CrossPlace place;
  std::uint8_t colour = 0;
  std::uint8_t under = 0;
};

// Draws the declared grid over its free area, every cell alike, and the
// blocks of the cross over the marked cell; gives the cross when shown.
std::optional<CrossMark> DrawGrid(BlockImage& blocks, const GraphicsScreen& screen, const PixelGrid& grid,
                                            int scale) {
  const int background = screen.background();
  const int palette = screen.palette();
  const GridLayout layout = LayOutGrid(grid, scale);
  const auto pc = [&](int colour) { return static_cast<std::uint8_t>(PcColourOf(colour, background, palette)); };
  const int right = std::min(layout.areaRight, blocks.columns);
  const int bottom = std::min(layout.areaBottom, blocks.halves);
  for (int y = layout.areaTop; y < bottom; ++y) {
    for (int x = layout.areaLeft; x < right; ++x) blocks.at(x, y) = pc(0);
  }
  auto fill = [&](int x, int y, int width, int height, std::uint8_t colour) {
    for (int dy = 0; dy < height; ++dy) {
      for (int dx = 0; dx < width; ++dx) {
        if (x + dx < right && y + dy < bottom) blocks.at(x + dx, y + dy) = colour;
      }
    }
  };
  const int width = layout.columns * layout.pitch() + layout.line;
  const int height = layout.rows * layout.pitch() + layout.line;
  if (layout.line != 0) {
    for (int column = 0; column <= layout.columns; ++column) {
      fill(layout.left + column * layout.pitch(), layout.top, 1, height, pc(grid.lineColour));
    }
    for (int row = 0; row <= layout.rows; ++row) {
      fill(layout.left, layout.top + row * layout.pitch(), width, 1, pc(grid.lineColour));
    }
  }
  for (int row = 0; row < layout.rows; ++row) {
    for (int column = 0; column < layout.columns; ++column) {
      const int colour = screen.Pixel(grid.left + grid.pitch * column + 1, grid.top + grid.pitch * row + 1);
      std::uint8_t shown = pc(colour);
      // Cells with no lines between them are told apart by a checkerboard
      // of shades, painted ones as the empty.
      if (layout.line == 0 && (column + row) % 2 == 1) shown = static_cast<std::uint8_t>(kShaded + shown);
      fill(layout.CellLeft(column), layout.CellTop(row), layout.cell, layout.cell, shown);
    }
  }
  if (!screen.marked()) return std::nullopt;
  const int column = (screen.markX() - grid.left) / grid.pitch;
  const int row = (screen.markY() - grid.top) / grid.pitch;
  if (screen.markX() < grid.left || screen.markY() < grid.top || column >= layout.columns || row >= layout.rows) {
    return std::nullopt;
  }
  CrossMark mark;
  mark.place = PlaceCross(layout, column, row);
  mark.colour = static_cast<std::uint8_t>(CrossColour(background, palette));
  mark.under = blocks.at(mark.place.column, mark.place.halfRow);
  fill(mark.place.column, mark.place.halfRow, mark.place.blocks, 1, mark.colour);
  return mark;
}

// Where the text of the graphics screen goes in a frame: each text cell
// covers cellColumns by cellRows terminal cells; a character stands on the
// middle row of its cell.
struct TextPlacement {
  explicit TextPlacement(int scale)
      : cellColumns(GraphicsScreen::kCellSize / scale), cellRows(GraphicsScreen::kCellSize / (2 * scale)) {}
  int Top(int text_row) const { return (text_row - 1) * cellRows + 1; }
  int Line(int text_row) const { return Top(text_row) + (cellRows - 1) / 2; }
  int Left(int text_column) const { return (text_column - 1) * cellColumns + 1; }
  int cellColumns;
  int cellRows;
};

// A piece of one text row: words with single blanks between them, starting
// at `column`.
struct TextRun {
  int column = 1;
  std::string text;
};

// The pieces of a text row that read as words: they are drawn with their
// letters side by side from where they start. Two blanks or more, or a cell
// drawn over, end a piece.
std::vector<TextRun> TextRuns(const GraphicsScreen& screen, int row) {
  std::vector<TextRun> runs;
  const auto at = [&](int column) -> std::uint8_t {
    return column > GraphicsScreen::kTextColumns ? 0 : screen.TextAt(row, column);
  };
  for (int column = 1; column <= GraphicsScreen::kTextColumns;) {
    const std::uint8_t character = at(column);
    if (character == 0 || character == ' ') {
      ++column;
      continue;
    }
    TextRun run{column, {}};
    while (column <= GraphicsScreen::kTextColumns) {
      const std::uint8_t next = at(column);
      if (next == 0) break;
      if (next == ' ' && (at(column + 1) == ' ' || at(column + 1) == 0)) break;
      run.text += static_cast<char>(next);
      ++column;
    }
    runs.push_back(std::move(run));
  }
  return runs;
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
  // A stroke not crowded also wins over an area of fewer pixels, and a
  // straight one over an area of as many: the outline of a frame around a
  // picture that fills it stays whole, and a filled box keeps its corners.
  const bool kept = stroke != 0 && !StrokeIsCrowded(screen, x, y, scale, counts);
  const int stroke_pixels = counts.stroke[static_cast<std::size_t>(stroke)];
  const int area_pixels = counts.area[static_cast<std::size_t>(area)];
  const bool straight = (counts.strokeRight > counts.strokeLeft) != (counts.strokeBottom > counts.strokeTop);
  if (area != 0 && !(kept && (stroke_pixels > area_pixels || (straight && stroke_pixels == area_pixels)))) {
    return area;
  }
  return kept ? stroke : 0;
}

namespace {

// The block colours of the whole screen at `scale`, the declared grid and
// its cross drawn over them.
BlockImage CaptureBlocks(const GraphicsScreen& screen, int scale, std::optional<CrossMark>& cross) {
  BlockImage blocks(GraphicsScreen::kWidth / scale, GraphicsScreen::kHeight / scale);
  for (int y = 0; y < blocks.halves; ++y) {
    for (int x = 0; x < blocks.columns; ++x) {
      blocks.at(x, y) = static_cast<std::uint8_t>(
          PcColourOf(BlockColour(screen, x * scale, y * scale, scale), screen.background(), screen.palette()));
    }
  }
  if (screen.grid()) cross = DrawGrid(blocks, screen, *screen.grid(), scale);
  return blocks;
}

// Two blocks a terminal cell: an upper half block, or a blank where both
// are one colour (fewer bytes to send).
Frame FrameOfBlocks(BlockImage& blocks) {
  Frame frame;
  frame.graphics = true;
  frame.columns = blocks.columns;
  frame.rows = blocks.halves / 2;
  frame.cells.assign(static_cast<std::size_t>(frame.columns * frame.rows), FrameCell{});
  for (int row = 1; row <= frame.rows; ++row) {
    for (int column = 1; column <= frame.columns; ++column) {
      const std::uint8_t upper = blocks.at(column - 1, 2 * (row - 1));
      const std::uint8_t lower = blocks.at(column - 1, 2 * (row - 1) + 1);
      frame.at(row, column) = upper == lower ? FrameCell{U' ', upper, lower} : FrameCell{kUpperHalfBlock, upper, lower};
    }
  }
  return frame;
}

int CrossRow(const CrossMark& cross) { return cross.place.halfRow / 2 + 1; }
int CrossColumn(const CrossMark& cross) { return cross.place.column + 1; }

// The cross's glyph on the colour of the cell under it.
void DrawCrossGlyph(Frame& frame, const CrossMark& cross) {
  if (cross.place.blocks != 0) return;
  char32_t glyph = kCrossGlyph;
  if (cross.place.halfCell) glyph = cross.place.halfRow % 2 == 0 ? kCrossUpperGlyph : kCrossLowerGlyph;
  frame.at(CrossRow(cross), CrossColumn(cross)) = {glyph, cross.colour, cross.under};
}

// The words of the screen's text, each character on the middle terminal
// row of its text cell, over a blank of colour 0 as wide as the word.
void DrawText(Frame& frame, const GraphicsScreen& screen, const TextPlacement& text) {
  const std::uint8_t paper = static_cast<std::uint8_t>(PcColourOf(0, screen.background(), screen.palette()));
  const std::uint8_t ink =
      static_cast<std::uint8_t>(PcColourOf(GraphicsScreen::kTextColour, screen.background(), screen.palette()));
  for (int text_row = 1; text_row <= GraphicsScreen::kTextRows; ++text_row) {
    for (const TextRun& run : TextRuns(screen, text_row)) {
      const int top = text.Top(text_row);
      const int left = text.Left(run.column);
      for (int r = 0; r < text.cellRows; ++r) {
        for (int c = 0; c < text.cellColumns * static_cast<int>(run.text.size()); ++c) {
          frame.at(top + r, left + c) = {U' ', paper, paper};
        }
      }
      for (std::size_t i = 0; i < run.text.size(); ++i) {
        frame.at(text.Line(text_row), left + static_cast<int>(i)) = {
            Cp437ToUnicode(static_cast<std::uint8_t>(run.text[i])), ink, paper};
      }
    }
  }
}

// The text cursor while a line is read, right after the text of its word;
// otherwise the cursor's place is the editor's cross, hidden.
void PlaceCursor(Frame& frame, const Display& display, const TextPlacement& text,
                 const std::optional<CrossMark>& cross) {
  const GraphicsScreen& screen = display.graphics();
  frame.cursorVisible = false;
  if (display.reading()) {
    frame.cursorVisible = true;
    frame.cursorRow = text.Line(screen.row());
    frame.cursorColumn = text.Left(screen.column());
    for (const TextRun& run : TextRuns(screen, screen.row())) {
      const int end = run.column + static_cast<int>(run.text.size());
      if (screen.column() >= run.column && screen.column() <= end + 1) {
        frame.cursorColumn = text.Left(run.column) + (screen.column() - run.column);
      }
    }
  } else if (cross) {
    // The terminal's cursor, which many terminals draw as a block over the
    // cell, would hide the colour under the cross: it is not shown there.
    frame.cursorRow = CrossRow(*cross);
    frame.cursorColumn = CrossColumn(*cross);
  }
}

}  // namespace

Frame CaptureGraphicsFrame(const Display& display, int scale) {
  const GraphicsScreen& screen = display.graphics();
  std::optional<CrossMark> cross;
  BlockImage blocks = CaptureBlocks(screen, scale, cross);
  Frame frame = FrameOfBlocks(blocks);
  if (cross) DrawCrossGlyph(frame, *cross);
  const TextPlacement text{scale};
  DrawText(frame, screen, text);
  PlaceCursor(frame, display, text, cross);
  return frame;
}

}  // namespace tputil
