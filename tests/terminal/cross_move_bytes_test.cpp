// What a move of the editor's cross costs on a terminal drawn in cells, and
// that every move shows.
#include <gtest/gtest.h>

#include "console/graphics_frame.h"
#include "image/image_editor.h"
#include "support/scripted_console.h"
#include "terminal/terminal_output.h"

namespace tputil {
namespace {

using testing::ScriptedConsole;

// Gives values from 0 to 3 in a pattern that differs between neighbours, so the cross passes over
// varied cells: column 1, row 2 gives 19 % 4 = 3.
int Scattered(int column, int row) { return (column * 7 + row * 5 + column * row) % 4; }

TEST(CrossMoveBytes, EveryMoveChangesTheFrameInAFewCells) {
  for (auto [width, height] : {std::pair{40, 30}, {2, 2}, {3, 5}, {17, 11}, {40, 2}, {2, 30}}) {
    ScriptedConsole run;
    ImageEditor editor;
    editor.imageWidth = width;
    editor.imageHeight = height;
    PlacePreview(editor);
    for (int column = 0; column < width; ++column) {
      for (int row = 0; row < height; ++row) editor.cells[column][row] = static_cast<std::int16_t>(Scattered(column, row));
    }
    RedrawFromCells(run.console, editor);
    ShowMenuLine(run.console);
    ShowCursor(run.console, editor);
    const ScreenModel text;
    Display display(text, run.console.graphics());
    display.set_graphics_showing(true);
    for (int scale : {1, 2, 4}) {
      for (DirectColour depth : {DirectColour::kTrueColour, DirectColour::k256, DirectColour::k16}) {
        // Right along the top row, then down the last column, and back by Home.
        std::vector<std::pair<int, int>> path;
        for (int column = 1; column < width; ++column) path.emplace_back(column, 0);
        for (int row = 1; row < height; ++row) path.emplace_back(width - 1, row);
        path.emplace_back(0, 0);
        int worst = 0;
        for (auto [column, row] : path) {
          const Frame before = CaptureGraphicsFrame(display, scale);
          HideCursor(run.console, editor);
          editor.cursorColumn = column;
          editor.cursorRow = row;
          ShowCursor(run.console, editor);
          const Frame after = CaptureGraphicsFrame(display, scale);
          const std::vector<CellRun> runs = HalfBlockRuns(before, after);
          ASSERT_FALSE(runs.empty()) << width << "x" << height << " scale " << scale << " to " << column << "," << row;
          const std::size_t bytes = HalfBlockBytes(runs, after, depth).size() + CursorBytes(after, before.cursorVisible).size();
          worst = std::max(worst, static_cast<int>(bytes));
        }
        // The cells of the old and the new cross, each with the cells
        // beside it (a glyph of lines may draw a pixel into them) and the
        // half blocks above and below that turn: a few cells of 24-bit
        // colour, every one with its background.
        EXPECT_LT(worst, 240) << width << "x" << height << " scale " << scale << " depth " << static_cast<int>(depth);
      }
    }
  }
}

}  // namespace
}  // namespace tputil
