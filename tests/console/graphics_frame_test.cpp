/*
 * Checks how a 320 by 200 four-colour editor screen is reduced to blocks of 1, 2 or 4 pixels and
 * then to character cells, each showing two blocks one above the other. Picture sets up the input:
 * it sizes an editor, paints its cells and draws them on a scripted console, whose graphics screen
 * the tests read. Some tests read single blocks of that screen through BlockColour. Others wrap
 * the screen in a Display, turn graphics showing on, capture a frame at one scale and compare its
 * glyphs, colours and cursor with the layout LayOutGrid gives.
 */
#include "console/graphics_frame.h"

#include <gtest/gtest.h>

#include <set>

#include "console/grid_layout.h"
#include "graphics/graphics_colours.h"
#include "image/image_editor.h"
#include "support/scripted_console.h"

namespace tputil {
namespace {

using testing::ScriptedConsole;

// An editor screen of the given size whose cells are painted by `colour`.
struct Picture {
  template <typename Colour>
  Picture(int width, int height, Colour colour) {
    // The size goes in before PlacePreview, which has only the editor to work from, and the cells
    // are filled before RedrawFromCells draws them. The tests take gridLeft, gridTop and the other
    // edges from the editor after this.
    editor.imageWidth = width;
    editor.imageHeight = height;
    PlacePreview(editor);
    for (int column = 0; column < width; ++column) {
      for (int row = 0; row < height; ++row) editor.cells[column][row] = static_cast<std::int16_t>(colour(column, row));
    }
    RedrawFromCells(run.console, editor);
  }
  const GraphicsScreen& screen() const { return run.console.graphics(); }
  // The colours of the blocks that hold some of the cell's inside and none
  // of another cell's; `pure`: blocks wholly inside the cell.
  std::set<int> Shown(int column, int row, int scale, bool pure = false) const {
    // Cells repeat every 6 pixels: one pixel of grid line, then five of inside, so the inside
    // starts at offset 1 and ends at offset 5. The scan starts at the block boundary at or before
    // the inside, since blocks are aligned to the screen and not to the grid.
    std::set<int> colours;
    const int left = editor.gridLeft + 6 * column + 1;
    const int top = editor.gridTop + 6 * row + 1;
    for (int y = top - top % scale; y <= top + 4; y += scale) {
      for (int x = left - left % scale; x <= left + 4; x += scale) {
        bool own = true;
        for (int dy = 0; dy < scale; ++dy) {
          for (int dx = 0; dx < scale; ++dx) {
            const int px = x + dx - editor.gridLeft;
            const int py = y + dy - editor.gridTop;
            const bool line = px % 6 == 0 || py % 6 == 0;
            // A pixel on a grid line rules the block out only when `pure` is asked for; any other
            // pixel rules it out when it falls in a different column or row of cells.
            if (line ? pure : px / 6 != column || py / 6 != row) own = false;
          }
        }
        if (own) colours.insert(BlockColour(screen(), x, y, scale));
      }
    }
    return colours;
  }

  // screen() returns a reference into this console, so it must not be used after the Picture is
  // gone.
  ScriptedConsole run;
  ImageEditor editor;
};

// A pattern that puts every colour beside every other.
int Scattered(int column, int row) { return (column * 7 + row * 5 + column * row) % 4; }

// A character cell is one block wide and two high, so scale 4 needs 320/4 = 80 columns and 200/8 =
// 25 rows, scale 2 needs 160 by 50 and scale 1 needs 320 by 100. Both dimensions must fit: 160 by
// 49 falls back to 4, and a terminal below 80 by 25 gets 0.
TEST(GraphicsFrame, TheLargestWholeScaleThatFits) {
  struct Case {
    int columns, rows, scale;
  };
  for (const Case& c : {Case{80, 25, 4}, Case{159, 50, 4}, Case{160, 49, 4}, Case{160, 50, 2}, Case{319, 100, 2},
                        Case{320, 100, 1}, Case{400, 120, 1}, Case{79, 25, 0}, Case{80, 24, 0}}) {
    EXPECT_EQ(GraphicsScale(c.columns, c.rows), c.scale) << c.columns << "x" << c.rows;
  }
}

TEST(GraphicsFrame, AtHalfScaleEveryGridLineAndEveryCellStays) {
  for (auto [width, height] : {std::pair{40, 30}, {2, 2}, {3, 5}, {17, 11}}) {
    Picture picture(width, height, Scattered);
    const ImageEditor& e = picture.editor;
    // Every block a vertical or horizontal grid line passes through shows it.
    for (int x = e.gridLeft; x <= e.gridRight; x += 6) {
      // Steps of 2 pixels visit each block along the line once; subtracting the remainder gives
      // the block's corner, which BlockColour is called with.
      for (int y = e.gridTop; y <= e.gridBottom; y += 2) {
        ASSERT_EQ(BlockColour(picture.screen(), x - x % 2, y - y % 2, 2), 3) << width << " x=" << x << " y=" << y;
      }
    }
    for (int y = e.gridTop; y <= e.gridBottom; y += 6) {
      for (int x = e.gridLeft; x <= e.gridRight; x += 2) {
        ASSERT_EQ(BlockColour(picture.screen(), x - x % 2, y - y % 2, 2), 3) << width << " x=" << x << " y=" << y;
      }
    }
    // Every cell keeps blocks of its own in its own colour.
    for (int column = 0; column < width; ++column) {
      for (int row = 0; row < height; ++row) {
        // Five inside pixels hold two whole blocks of 2 each way wherever the cell starts: from an
        // even pixel at offsets 0 and 2, from an odd one at 1 and 3. Comparing the whole set
        // therefore fails both on a foreign colour and on an empty result.
        const std::set<int> shown = picture.Shown(column, row, 2, true);
        ASSERT_EQ(shown, std::set<int>{Scattered(column, row)}) << column << "," << row;
      }
    }
  }
}

// A block of 4 may have to share its pixels with a grid line, so Shown is called without `pure`.
// If the inside covers pixels 1 to 5, block 0 to 3 counts although pixel 0 is a line, while block
// 4 to 7 is left out because pixel 7 is in the next cell.
TEST(GraphicsFrame, AtQuarterScaleNoPaintedCellIsLost) {
  for (auto [width, height] : {std::pair{40, 30}, {2, 2}, {3, 5}, {17, 11}}) {
    Picture picture(width, height, Scattered);
    for (int column = 0; column < width; ++column) {
      for (int row = 0; row < height; ++row) {
        const int colour = Scattered(column, row);
        // Colour 0 is the unpainted state, which this scale need not keep visible.
        if (colour == 0) continue;
        EXPECT_TRUE(picture.Shown(column, row, 4).count(colour)) << width << ": " << column << "," << row;
      }
    }
  }
}

TEST(GraphicsFrame, AtQuarterScaleTheEmptyGridShowsAsDotsWhereLinesCross) {
  Picture picture(40, 30, [](int, int) { return 0; });
  const ImageEditor& e = picture.editor;
  int dots = 0;
  // The outermost lines are left out, as they belong to the frame, which keeps its outline and is
  // not reduced to dots.
  for (int y = e.gridTop + 6; y < e.gridBottom - 6; y += 4) {
    for (int x = e.gridLeft + 6; x < e.gridRight - 6; x += 4) {
      const int bx = x - x % 4;
      const int by = y - y % 4;
      if (BlockColour(picture.screen(), bx, by, 4) != 3) continue;
      ++dots;
      bool crossing = false;
      for (int dy = 0; dy < 4; ++dy) {
        for (int dx = 0; dx < 4; ++dx) {
          // A crossing is a pixel whose distance from the grid's corner is a multiple of 6 both
          // ways; one such pixel anywhere in the block is enough.
          crossing |= (bx + dx - e.gridLeft) % 6 == 0 && (by + dy - e.gridTop) % 6 == 0;
        }
      }
      EXPECT_TRUE(crossing) << bx << "," << by;
    }
  }
  // Without this the test would pass on a screen where no dot was drawn at all.
  EXPECT_GT(dots, 100);
  // The unfilled swatch and the frame keep their outlines.
  EXPECT_EQ(BlockColour(picture.screen(), 264, 76, 4), 3);
  EXPECT_EQ(BlockColour(picture.screen(), 280, 0, 4), 3);
}

// The colour of block (x, y) of a frame: column x + 1, half-row y.
int BlockOf(const Frame& frame, int x, int y) {
  // Frame rows and columns count from 1. Block (4, 7) is in column 5, row 7 / 2 + 1 = 4, and being
  // odd it is the lower half, the background. A blank has no foreground to show, so both halves
  // are background.
  const FrameCell& cell = frame.at(y / 2 + 1, x + 1);
  if (cell.glyph == U' ') return cell.background;
  return y % 2 == 0 ? cell.foreground : cell.background;
}

TEST(GraphicsFrame, EveryCellOfTheGridIsDrawnAlikeAtEveryScale) {
  // `cell` and `line` are sizes in blocks. At scale 4, 40 columns with lines would need 40 * 2 + 1
  // = 81 of 80 blocks, so the lines go. For 3 by 5 a cell of 8 takes 5 * 9 + 1 = 46 of 50 blocks
  // in height, where 9 would take 51.
  struct Case {
    int scale, width, height, cell, line;
  };
  // Lines between the cells wherever one block for each and a cell of one
  // block fit; cells at most 12 blocks.
  for (const Case& c : {Case{4, 40, 30, 1, 0}, Case{4, 17, 11, 2, 1}, Case{4, 2, 2, 12, 1}, Case{4, 3, 5, 8, 1},
                        Case{2, 40, 30, 2, 1}, Case{2, 17, 11, 6, 1}, Case{1, 40, 30, 5, 1}, Case{1, 3, 5, 12, 1}}) {
    Picture picture(c.width, c.height, Scattered);
    const GridLayout layout = LayOutGrid(*picture.screen().grid(), c.scale);
    ASSERT_EQ(layout.cell, c.cell) << c.scale << ": " << c.width << "x" << c.height;
    ASSERT_EQ(layout.line, c.line) << c.scale << ": " << c.width << "x" << c.height;
    const ScreenModel text;
    Display display(text, picture.screen());
    display.set_graphics_showing(true);
    const Frame frame = CaptureGraphicsFrame(display, c.scale);
    const int pitch = c.cell + c.line;
    // The extra c.line covers the closing line after the last cell, since a grid with lines has
    // one more line than cells.
    for (int y = layout.top; y < layout.top + c.height * pitch + c.line; ++y) {
      for (int x = layout.left; x < layout.left + c.width * pitch + c.line; ++x) {
        const int dx = x - layout.left;
        const int dy = y - layout.top;
        int expected = PcColourOf(3, 0, 0);  // a line
        if (c.line == 0 || (dx % pitch != 0 && dy % pitch != 0)) {
          // Taking off the leading line makes the division land on the right cell: with cells of 2
          // and lines of 1 the pitch is 3, so dx = 4 gives (4 - 1) / 3 = column 1, while dx = 3
          // was already taken as a line.
          const int column = (dx - c.line) / pitch;
          const int row = (dy - c.line) / pitch;
          expected = PcColourOf(Scattered(column, row), 0, 0);
          // Without lines, the cells are a checkerboard of shades.
          if (c.line == 0 && (column + row) % 2 == 1) expected += kShaded;
        }
        ASSERT_EQ(BlockOf(frame, x, y), expected)
            << c.scale << ": " << c.width << "x" << c.height << " block " << x << "," << y;
      }
    }
  }
}

TEST(GraphicsFrame, WordsReadAsWordsAndTheCrossStandsAtTheCursorsPlace) {
  Picture picture(2, 2, [](int, int) { return 0; });
  ShowMenuLine(picture.run.console);
  GraphicsScreen& screen = picture.run.console.graphics();
  screen.SetColours(1, 1);
  ShowCursor(picture.run.console, picture.editor);
  const ScreenModel text;
  Display display(text, screen);
  display.set_graphics_showing(true);
  struct Case {
    int scale, columns, rows, menuRow, actualRow, actualColumn;
  };
  // The places follow from pixels: "Actual" starts at pixel 256, which is column 256 / 4 + 1 = 65,
  // 256 / 2 + 1 = 129 or 257. Letters still take one column each at every scale, so only their
  // starting point moves.
  for (const Case& c : {Case{4, 80, 25, 24, 6, 65}, Case{2, 160, 50, 47, 11, 129}, Case{1, 320, 100, 94, 22, 257}}) {
    const Frame frame = CaptureGraphicsFrame(display, c.scale);
    ASSERT_EQ(frame.columns, c.columns);
    ASSERT_EQ(frame.rows, c.rows);
    auto read = [&](int row, int column, int length) {
      std::u32string shown;
      for (int i = 0; i < length; ++i) shown += frame.at(row, column + i).glyph;
      return shown;
    };
    EXPECT_EQ(read(c.menuRow, 1, 39), U"F1/2-Col (D)ir (G)et (S)ave (N)ew (E)nd") << c.scale;
    EXPECT_EQ(frame.at(c.menuRow, 1), (FrameCell{U'F', 7, 1}));  // colour 3 of palette 1 on the blue background
    EXPECT_EQ(read(c.actualRow, c.actualColumn, 7), U"Actual ") << c.scale;
    // The cross is a glyph of a colour none of the four shows, at the
    // cursor's place, the cursor hidden: a block cursor would hide the
    // colour under the cross.
    EXPECT_FALSE(frame.cursorVisible);
    const FrameCell& cross = frame.at(frame.cursorRow, frame.cursorColumn);
    EXPECT_EQ(cross.glyph, U'\u253C') << c.scale;
    EXPECT_EQ(cross.foreground, CrossColour(1, 1));
    for (int colour = 0; colour < 4; ++colour) EXPECT_NE(cross.foreground, PcColourOf(colour, 1, 1));
  }
  // While a line is read, the cursor stands right after the text typed.
  picture.run.console.Locate(24, 1);
  picture.run.console.Print("NAME OF IMAGE? ");
  display.set_reading(true);
  const Frame half = CaptureGraphicsFrame(display, 2);
  EXPECT_TRUE(half.cursorVisible);
  EXPECT_EQ(half.cursorRow, 47);
  EXPECT_EQ(half.cursorColumn, 16);
}

// The colours a cell of the cursor's grid shows at (x, y) of the blocks,
// a cross glyph's cell showing its background.
int ShownUnderGlyphs(const Frame& frame, int x, int y) {
  // Unlike in BlockOf, any glyph other than the upper half block counts as background in both
  // halves, so the cross glyph's own colour is not mistaken for the cell's.
  const FrameCell& cell = frame.at(y / 2 + 1, x + 1);
  if (cell.glyph != U'\u2580') return cell.background;
  return y % 2 == 0 ? cell.foreground : cell.background;
}

TEST(GraphicsFrame, TheCrossShowsWithTheColourOfTheCellUnderIt) {
  for (auto [width, height] : {std::pair{40, 30}, {17, 11}, {2, 2}}) {
    Picture picture(width, height, [](int, int) { return 2; });
    const ScreenModel text;
    // One Display serves all positions: it follows the screen, so each capture shows the cross
    // where it was last drawn.
    Display display(text, picture.screen());
    display.set_graphics_showing(true);
    for (auto [column, row] : {std::pair{0, 0}, {1, 1}, {width - 1, height - 1}}) {
      picture.editor.cursorColumn = column;
      picture.editor.cursorRow = row;
      ShowCursor(picture.run.console, picture.editor);
      for (int scale : {1, 2, 4}) {
        const Frame frame = CaptureGraphicsFrame(display, scale);
        const GridLayout layout = LayOutGrid(*picture.screen().grid(), scale);
        std::set<int> shown;
        for (int y = layout.CellTop(row); y < layout.CellTop(row) + layout.cell; ++y) {
          for (int x = layout.CellLeft(column); x < layout.CellLeft(column) + layout.cell; ++x) {
            // The remainder removes the checkerboard shade, so that a shaded cell compares equal
            // to its plain colour.
            shown.insert(ShownUnderGlyphs(frame, x, y) % kShaded);
          }
        }
        const std::string where = std::to_string(width) + "x" + std::to_string(height) + " scale " +
                                  std::to_string(scale) + " cell " + std::to_string(column) + "," + std::to_string(row);
        EXPECT_TRUE(shown.count(PcColourOf(2, 0, 0))) << where;
        const FrameCell& cross = frame.at(frame.cursorRow, frame.cursorColumn);
        // The cross may appear either as a glyph in its own colour or as coloured blocks within
        // the cell; one of the two must hold.
        EXPECT_TRUE(cross.foreground == CrossColour(0, 0) || shown.count(CrossColour(0, 0))) << where;
      }
      // The cross is hidden while the editor still holds the position it was shown at, before the
      // next round changes it.
      HideCursor(picture.run.console, picture.editor);
    }
  }
}

TEST(GraphicsFrame, MovingTheCrossRedrawsAFewCells) {
  Picture picture(40, 30, Scattered);
  const ScreenModel text;
  Display display(text, picture.run.console.graphics());
  display.set_graphics_showing(true);
  ShowCursor(picture.run.console, picture.editor);
  for (int scale : {1, 2, 4}) {
    // Taken anew for each scale, because frames of different scales differ in size and could not
    // be compared cell by cell.
    const Frame before = CaptureGraphicsFrame(display, scale);
    HideCursor(picture.run.console, picture.editor);
    // Column 0 becomes 1 and 1 becomes 0, so the cross moves to the neighbouring cell in each
    // round.
    picture.editor.cursorColumn = 1 - picture.editor.cursorColumn;
    ShowCursor(picture.run.console, picture.editor);
    int cells = 0;
    // Adds up the lengths of the changed runs, so the limit is on character cells, not on the
    // number of runs: 12 out of 320 * 100 = 32,000 at scale 1.
    for (const CellRun& run : ChangedRuns(before, CaptureGraphicsFrame(display, scale))) cells += run.length;
    EXPECT_LE(cells, 12) << scale;
  }
}

}  // namespace
}  // namespace tputil
