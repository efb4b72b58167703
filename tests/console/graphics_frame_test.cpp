#include "console/graphics_frame.h"

#include <gtest/gtest.h>

#include <set>

#include "image/image_editor.h"
#include "support/scripted_console.h"

namespace tputil {
namespace {

using testing::ScriptedConsole;

// An editor screen of the given size whose cells are painted by `colour`.
struct Picture {
  template <typename Colour>
  Picture(int width, int height, Colour colour) {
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
            if (line ? pure : px / 6 != column || py / 6 != row) own = false;
          }
        }
        if (own) colours.insert(BlockColour(screen(), x, y, scale));
      }
    }
    return colours;
  }

  ScriptedConsole run;
  ImageEditor editor;
};

// A pattern that puts every colour beside every other.
int Scattered(int column, int row) { return (column * 7 + row * 5 + column * row) % 4; }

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
        const std::set<int> shown = picture.Shown(column, row, 2, true);
        ASSERT_EQ(shown, std::set<int>{Scattered(column, row)}) << column << "," << row;
      }
    }
  }
}

TEST(GraphicsFrame, AtQuarterScaleNoPaintedCellIsLost) {
  for (auto [width, height] : {std::pair{40, 30}, {2, 2}, {3, 5}, {17, 11}}) {
    Picture picture(width, height, Scattered);
    for (int column = 0; column < width; ++column) {
      for (int row = 0; row < height; ++row) {
        const int colour = Scattered(column, row);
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
  for (int y = e.gridTop + 6; y < e.gridBottom - 6; y += 4) {
    for (int x = e.gridLeft + 6; x < e.gridRight - 6; x += 4) {
      const int bx = x - x % 4;
      const int by = y - y % 4;
      if (BlockColour(picture.screen(), bx, by, 4) != 3) continue;
      ++dots;
      bool crossing = false;
      for (int dy = 0; dy < 4; ++dy) {
        for (int dx = 0; dx < 4; ++dx) {
          crossing |= (bx + dx - e.gridLeft) % 6 == 0 && (by + dy - e.gridTop) % 6 == 0;
        }
      }
      EXPECT_TRUE(crossing) << bx << "," << by;
    }
  }
  EXPECT_GT(dots, 100);
  // The unfilled swatch and the frame keep their outlines.
  EXPECT_EQ(BlockColour(picture.screen(), 264, 76, 4), 3);
  EXPECT_EQ(BlockColour(picture.screen(), 280, 0, 4), 3);
}

TEST(GraphicsFrame, TextCellsShowAsCharactersAndTheCrossAsTheCursor) {
  Picture picture(2, 2, [](int, int) { return 0; });
  ShowMenuLine(picture.run.console);
  GraphicsScreen& screen = picture.run.console.graphics();
  screen.SetColours(1, 1);
  ShowCursor(picture.run.console, picture.editor);
  const ScreenModel text;
  Display display(text, screen);
  display.set_graphics_showing(true);
  const Frame quarter = CaptureGraphicsFrame(display, 4);
  ASSERT_EQ(quarter.columns, 80);
  ASSERT_EQ(quarter.rows, 25);
  EXPECT_TRUE(quarter.graphics);
  std::u32string row24;
  for (int column = 1; column <= 10; ++column) row24 += quarter.at(24, column).glyph;
  EXPECT_EQ(row24, U"F 1 / 2 - ");
  EXPECT_EQ(quarter.at(24, 1), (FrameCell{U'F', 7, 1}));  // colour 3 of palette 1 on the blue background
  EXPECT_EQ(quarter.at(24, 2), (FrameCell{U' ', 1, 1}));
  // At quarter scale the terminal's cursor marks the cross.
  const CellCentre centre = CursorCellCentre(picture.editor);
  EXPECT_TRUE(quarter.cursorVisible);
  EXPECT_EQ(quarter.cursorRow, centre.y / 8 + 1);
  EXPECT_EQ(quarter.cursorColumn, centre.x / 4 + 1);
  // At full scale the pixels show it, and the glyphs are pixels too.
  const Frame full = CaptureGraphicsFrame(display, 1);
  ASSERT_EQ(full.columns, 320);
  ASSERT_EQ(full.rows, 100);
  EXPECT_FALSE(full.cursorVisible);
  const FrameCell& cross = full.at(centre.y / 2 + 1, centre.x + 1);
  EXPECT_EQ(centre.y % 2 == 0 ? cross.foreground : cross.background, 7);
  // While a line is read, the cursor stands at the text cursor.
  display.set_reading(true);
  const Frame half = CaptureGraphicsFrame(display, 2);
  EXPECT_TRUE(half.cursorVisible);
  EXPECT_EQ(half.cursorRow, 2 * 23 + 1);
  EXPECT_EQ(half.cursorColumn, 1);
}

TEST(GraphicsFrame, MovingTheCrossRedrawsAFewCells) {
  Picture picture(40, 30, Scattered);
  const ScreenModel text;
  Display display(text, picture.run.console.graphics());
  display.set_graphics_showing(true);
  ShowCursor(picture.run.console, picture.editor);
  for (int scale : {1, 2, 4}) {
    const Frame before = CaptureGraphicsFrame(display, scale);
    HideCursor(picture.run.console, picture.editor);
    picture.editor.cursorColumn = 1 - picture.editor.cursorColumn;
    ShowCursor(picture.run.console, picture.editor);
    int cells = 0;
    for (const CellRun& run : ChangedRuns(before, CaptureGraphicsFrame(display, scale))) cells += run.length;
    EXPECT_LE(cells, 12) << scale;
  }
}

}  // namespace
}  // namespace tputil
