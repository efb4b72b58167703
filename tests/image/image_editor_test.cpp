/*
 * Draws the image editor on a scripted console and reads the result back as single pixels and text
 * rows. The Editor fixture sets up and draws a new image; the tests then paint cells, show and
 * hide the cross or redraw, and compare the screen with the cell array. Painting acts on the cell
 * under the cursor and leaves the cross showing, so a test that needs the plain cell hides the
 * cross first. Cells are indexed column first, both in the array and in the fixture's helpers.
 */
#include "image/image_editor.h"

#include <gtest/gtest.h>

#include "support/scripted_console.h"

namespace tputil {
namespace {

using testing::ScriptedConsole;

// An editor screen drawn for a new image of the given size.
struct Editor {
  // The size goes in first, because the places of the grid and of the preview are worked out from
  // it.
  Editor(int width, int height) {
    editor.imageWidth = width;
    editor.imageHeight = height;
    ClearCells(editor);
    PlacePreview(editor);
    DrawEditorScreen(run.console, editor);
  }
  const GraphicsScreen& screen() const { return run.console.graphics(); }
  // Cells repeat every 6 pixels and the extra 1 steps off the grid line. In a 40 by 30 image,
  // whose grid starts at 1,1, cell 5,6 is read at 32,38. This corner pixel lies outside the cross,
  // so it shows the cell's colour even under the cursor.
  int Inside(int column, int row) const {
    return screen().Pixel(editor.gridLeft + 6 * column + 1, editor.gridTop + 6 * row + 1);
  }
  // The preview has one pixel for each cell, without lines between them.
  int Preview(int column, int row) const { return screen().Pixel(editor.previewLeft + column, editor.previewTop + row); }
  // Leading spaces stay, so a comparison also fixes the column where the text starts. A blank row
  // comes back empty.
  std::string TextRow(int row) const {
    std::string bytes = screen().TextRowBytes(row);
    return bytes.erase(bytes.find_last_not_of(' ') + 1);
  }

  ScriptedConsole run;
  ImageEditor editor;
};

TEST(ImageEditor, PlacesTheGridAndTheActualSizeImage) {
  struct Case {
    int width, height, left, top, right, bottom, previewLeft, previewTop;
  };
  // The right and bottom edges are 6 pixels a cell past the left and top: 1 + 6 * 40 = 241 and 1 +
  // 6 * 30 = 181. The three grids share the centre 121,91. The preview starts at 281 less half the
  // width and 18 less half the height, halves rounded down: for 3 by 5 that is 280 and 16.
  for (const Case& c : {Case{40, 30, 1, 1, 241, 181, 261, 3}, Case{2, 2, 115, 85, 127, 97, 280, 17},
                        Case{3, 5, 112, 76, 130, 106, 280, 16}}) {
    Editor e(c.width, c.height);
    const ImageEditor& editor = e.editor;
    EXPECT_EQ(editor.gridLeft, c.left);
    EXPECT_EQ(editor.gridTop, c.top);
    EXPECT_EQ(editor.gridRight, c.right);
    EXPECT_EQ(editor.gridBottom, c.bottom);
    EXPECT_EQ(editor.previewLeft, c.previewLeft);
    EXPECT_EQ(editor.previewTop, c.previewTop);
    // Width + 1 vertical and height + 1 horizontal lines in colour 3, nothing between them.
    int vertical = 0;
    // The scan runs one pixel below the top line, where just the vertical lines cross it. It
    // starts and ends one pixel outside the grid, so a line drawn beyond an edge is counted as
    // well.
    for (int x = c.left - 1; x <= c.right + 1; ++x) vertical += e.screen().Pixel(x, c.top + 1) == 3;
    int horizontal = 0;
    for (int y = c.top - 1; y <= c.bottom + 1; ++y) horizontal += e.screen().Pixel(c.left + 1, y) == 3;
    EXPECT_EQ(vertical, c.width + 1);
    EXPECT_EQ(horizontal, c.height + 1);
    EXPECT_EQ(e.screen().Pixel(c.right, c.bottom), 3);
  }
}

TEST(ImageEditor, DrawsTheSwatchesTheFrameAndTheLegend) {
  Editor e(40, 30);
  struct Point {
    int x, y, colour;
  };
  // The largest preview covers 261,3 to 300,32. The points 259,1 and 302,34 lie two pixels outside
  // its corners, and 260,2 is in the gap between.
  for (const Point& p : {Point{257, 79, 3}, Point{268, 83, 0}, Point{268, 100, 1}, Point{278, 103, 1},
                         Point{268, 115, 2}, Point{268, 131, 3}, Point{259, 1, 3}, Point{302, 34, 3},
                         Point{260, 2, 0}}) {
    EXPECT_EQ(e.screen().Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  }
  EXPECT_EQ(e.TextRow(6), std::string(32, ' ') + "Actual");
  EXPECT_EQ(e.TextRow(7), std::string(32, ' ') + "Size");
  EXPECT_EQ(e.TextRow(11), std::string(38, ' ') + "0");
  EXPECT_EQ(e.TextRow(17), std::string(38, ' ') + "3");
  EXPECT_EQ(e.TextRow(20), std::string(35, ' ') + "\x18");
  EXPECT_EQ(e.TextRow(21), std::string(33, ' ') + "L\x1b \x1aR");
  EXPECT_EQ(e.TextRow(23), std::string(35, ' ') + "D");
  EXPECT_TRUE(e.run.console.graphics_showing());
}

TEST(ImageEditor, TheCrossStandsOutOfEveryColour) {
  for (int colour = 0; colour <= 3; ++colour) {
    Editor e(4, 4);
    // Column and row differ, so that a mix-up of the two would paint another cell and fail the
    // Preview check.
    e.editor.cursorColumn = 2;
    e.editor.cursorRow = 1;
    PaintCell(e.run.console, e.editor, colour);
    const CellCentre c = CursorCellCentre(e.editor);
    // The cross is drawn in 3, which would vanish on a cell of colour 3, so there it is drawn in
    // 0.
    const int cross = colour == 3 ? 0 : 3;
    for (auto [x, y] : {std::pair{c.x, c.y}, {c.x - 1, c.y}, {c.x + 1, c.y}, {c.x, c.y - 1}, {c.x, c.y + 1}}) {
      EXPECT_EQ(e.screen().Pixel(x, y), cross) << colour;
    }
    // The cross is five pixels in the shape of a plus; its diagonal neighbours and the cell's
    // corner keep the cell's colour.
    EXPECT_EQ(e.screen().Pixel(c.x + 1, c.y + 1), colour);
    EXPECT_EQ(e.screen().Pixel(c.x - 2, c.y - 2), colour);
    EXPECT_EQ(e.Preview(2, 1), colour);
    // Hidden, the cell is whole again; hiding twice changes nothing.
    HideCursor(e.run.console, e.editor);
    HideCursor(e.run.console, e.editor);
    EXPECT_EQ(e.screen().Pixel(c.x, c.y), colour);
    EXPECT_FALSE(e.screen().marked());
  }
}

TEST(ImageEditor, ASecondShowRepaintsTheCrossInTheOtherColour) {
  Editor e(2, 2);
  ShowCursor(e.run.console, e.editor);
  const CellCentre c = CursorCellCentre(e.editor);
  EXPECT_EQ(e.screen().Pixel(c.x, c.y), 3);
  EXPECT_TRUE(e.screen().marked());
  // There is no HideCursor in between: a second show swaps 3 for 0 and does not leave the cross as
  // it was.
  ShowCursor(e.run.console, e.editor);
  EXPECT_EQ(e.screen().Pixel(c.x, c.y), 0);
}

TEST(ImageEditor, ColoursPastThreeAreKeptAndDrawnModuloFour) {
  Editor e(2, 2);
  PaintCell(e.run.console, e.editor, 7);
  // The array keeps the full 7 while the screen gets 7 % 4 = 3, so a cell's value cannot be
  // recovered from its pixel.
  EXPECT_EQ(e.editor.cells[0][0], 7);
  EXPECT_EQ(e.Inside(0, 0), 3);
  EXPECT_EQ(e.Preview(0, 0), 3);
}

TEST(ImageEditor, RedrawsEveryCellFromTheCells) {
  Editor e(40, 30);
  for (int column = 0; column < 40; ++column) {
    // The colour changes by 1 from column to column and by 2 from row to row, so a shift by one
    // cell or swapped axes would show.
    for (int row = 0; row < 30; ++row) e.editor.cells[column][row] = static_cast<std::int16_t>((column + 2 * row) % 4);
  }
  // A place other than 0,0, so that the check below proves the redraw moves the cursor home.
  e.editor.cursorColumn = 5;
  e.editor.cursorRow = 6;
  RedrawFromCells(e.run.console, e.editor);
  for (int column = 0; column < 40; ++column) {
    for (int row = 0; row < 30; ++row) {
      const int colour = (column + 2 * row) % 4;
      ASSERT_EQ(e.Inside(column, row), colour);
      ASSERT_EQ(e.screen().Pixel(e.editor.gridLeft + 6 * column + 3, e.editor.gridTop + 6 * row + 3), colour);
      ASSERT_EQ(e.Preview(column, row), colour);
    }
  }
  EXPECT_EQ(e.editor.cursorColumn, 0);
  EXPECT_EQ(e.editor.cursorRow, 0);
  EXPECT_FALSE(e.screen().marked());
  EXPECT_EQ(e.TextRow(24), "Just a moment...");
  // After ClearCells a redraw shows every cell in colour 0.
  ClearCells(e.editor);
  // This redraw goes over a full picture, so colour 0 has to be painted and cannot merely be left
  // over from a blank screen.
  RedrawFromCells(e.run.console, e.editor);
  for (int column = 0; column < 40; ++column) {
    for (int row = 0; row < 30; ++row) ASSERT_EQ(e.Inside(column, row) + e.Preview(column, row), 0);
  }
}

TEST(ImageEditor, MenuLineOnRow24WithoutScrolling) {
  Editor e(2, 2);
  ShowMenuLine(e.run.console);
  EXPECT_EQ(e.TextRow(24), "F1/2-Col (D)ir (G)et (S)ave (N)ew (E)nd");
  EXPECT_EQ(e.run.console.Row(), 24);
  EXPECT_EQ(e.run.console.Column(), 1);
  // An answer on the prompt line ends on row 25; the picture stays in place.
  e.run.backend.Type("x\n");
  // The prompt row is blanked before the answer is read. A scroll by one row would carry the
  // legend from row 21 to row 20 and the frame's corner off pixel 259,1.
  BlankPromptLine(e.run.console);
  e.run.console.ReadLine();
  EXPECT_EQ(e.run.console.Row(), 25);
  EXPECT_EQ(e.TextRow(21), std::string(33, ' ') + "L\x1b \x1aR");
  EXPECT_EQ(e.screen().Pixel(259, 1), 3);
}

}  // namespace
}  // namespace tputil
