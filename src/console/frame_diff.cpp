/*
 * Captures the text screen as Unicode cells and finds the stretches where two frames differ. Only
 * cell contents are compared, so a cursor that moved or was hidden yields no run.
 */
#include "console/frame_diff.h"

#include "io/cp437.h"

namespace tputil {
namespace {

// A cursor movement is about as long as this many cells.
constexpr int kBridgedGap = 4;

}  // namespace

Frame CaptureFrame(const ScreenModel& screen) {
  Frame frame;
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      const Cell& cell = screen.at(row, column);
      frame.at(row, column) = {Cp437ToUnicode(cell.character), cell.foreground, cell.background};
    }
  }
  frame.cursorRow = screen.row();
  frame.cursorColumn = screen.column();
  frame.cursorVisible = screen.cursor_visible();
  return frame;
}

std::vector<CellRun> ChangedRuns(const Frame& last, const Frame& next) {
  // Must come first: the loops index both frames by the size of `next`, which could reach past the
  // cells of a smaller `last`.
  if (last.rows != next.rows || last.columns != next.columns || last.graphics != next.graphics) {
    return WholeFrame(next);
  }
  std::vector<CellRun> runs;
  for (int row = 1; row <= next.rows; ++row) {
    bool open = false;
    for (int column = 1; column <= next.columns; ++column) {
      if (last.at(row, column) == next.at(row, column)) continue;
      CellRun* run = open ? &runs.back() : nullptr;
      // After a run ending in column 10, a change in column 15 leaves a gap of 4 and stretches the
      // run; one in column 16 starts another.
      if (run && column - (run->column + run->length) <= kBridgedGap) {
        run->length = column - run->column + 1;
      } else {
        runs.push_back({row, column, 1});
        open = true;
      }
    }
  }
  return runs;
}

std::vector<CellRun> WholeFrame(const Frame& frame) {
  std::vector<CellRun> runs;
  for (int row = 1; row <= frame.rows; ++row) runs.push_back({row, 1, frame.columns});
  return runs;
}

}  // namespace tputil
