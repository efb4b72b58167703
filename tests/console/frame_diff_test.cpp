/*
 * Checks how two captured frames are compared to find the cells a terminal must redraw. A blank
 * screen is captured and altered cell by cell, and the resulting runs of row, column and length
 * are compared with the expected ones. Rows and columns count from 1.
 */
#include "console/frame_diff.h"

#include <gtest/gtest.h>

namespace tputil {
namespace {

Frame Blank() { return CaptureFrame(ScreenModel{}); }

// Takes the frame by value, so calls can be nested to change several cells while the original
// stays as it was.
Frame With(Frame frame, int row, int column, char character, std::uint8_t foreground = 7) {
  frame.at(row, column) = {static_cast<char32_t>(character), foreground, 0};
  return frame;
}

TEST(FrameDiff, FindsTheChangedRunsRowByRow) {
  const Frame last = With(Blank(), 3, 10, 'x');
  struct Case {
    const char* what;
    Frame next;
    std::vector<CellRun> runs;
  } cases[] = {
      {"nothing changed", last, {}},
      {"one cell", With(last, 1, 1, 'a'), {{1, 1, 1}}},
      {"a colour alone", With(last, 3, 10, 'x', 15), {{3, 10, 1}}},
      {"a cell put back to blank", Blank(), {{3, 10, 1}}},
      {"the bottom right corner", With(last, 25, 80, 'z'), {{25, 80, 1}}},
      {"a short gap is bridged", With(With(last, 2, 5, 'a'), 2, 10, 'b'), {{2, 5, 6}}},
      {"a long gap is not", With(With(last, 2, 5, 'a'), 2, 11, 'b'), {{2, 5, 1}, {2, 11, 1}}},
      {"runs never span rows", With(With(last, 4, 80, 'a'), 5, 1, 'b'), {{4, 80, 1}, {5, 1, 1}}},
  };
  // Columns 5 and 10 have four unchanged cells between them and merge into one run of 6; columns 5
  // and 11 have five and stay apart.
  for (const Case& c : cases) EXPECT_EQ(ChangedRuns(last, c.next), c.runs) << c.what;
}

TEST(FrameDiff, CapturesTheCursor) {
  ScreenModel screen;
  screen.Locate(7, 12);
  screen.SetCursorVisible(false);
  const Frame frame = CaptureFrame(screen);
  EXPECT_EQ(frame.cursorRow, 7);
  EXPECT_EQ(frame.cursorColumn, 12);
  EXPECT_FALSE(frame.cursorVisible);
}

TEST(FrameDiff, AWholeFrameDrawsEveryCellExactlyOnce) {
  // A terminal whose contents are unknown gets every cell, and none twice.
  int drawn[ScreenModel::kRows + 1][ScreenModel::kColumns + 1] = {};
  for (const CellRun& run : WholeFrame(Blank())) {
    for (int column = run.column; column < run.column + run.length; ++column) {
      // Stops the test before a stray run could index outside `drawn`, which has one spare row and
      // column for counting from 1.
      ASSERT_TRUE(run.row >= 1 && run.row <= ScreenModel::kRows && column >= 1 && column <= ScreenModel::kColumns);
      ++drawn[run.row][column];
    }
  }
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    for (int column = 1; column <= ScreenModel::kColumns; ++column) EXPECT_EQ(drawn[row][column], 1) << row << "," << column;
  }
}

TEST(FrameDiff, FramesOfAnotherSizeOrKindAreDrawnWhole) {
  Frame wide;
  wide.rows = 50;
  wide.columns = 160;
  wide.cells.assign(50 * 160, FrameCell{});
  // One run for each row of the new frame, whatever the size of the old one.
  EXPECT_EQ(ChangedRuns(Blank(), wide).size(), 50u);
  EXPECT_EQ(ChangedRuns(wide, Blank()).size(), 25u);
  Frame graphics = Blank();
  // The cells are identical; the changed flag alone must force a full redraw.
  graphics.graphics = true;
  EXPECT_EQ(ChangedRuns(Blank(), graphics), WholeFrame(graphics));
}

}  // namespace
}  // namespace tputil
