#include "console/frame_diff.h"

namespace tputil {
namespace {

// A cursor movement is about as long as this many cells.
constexpr int kBridgedGap = 4;

}  // namespace

Frame CaptureFrame(const ScreenModel& screen) {
  Frame frame;
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      frame.cells[(row - 1) * ScreenModel::kColumns + (column - 1)] = screen.at(row, column);
    }
  }
  frame.cursorRow = screen.row();
  frame.cursorColumn = screen.column();
  frame.cursorVisible = screen.cursor_visible();
  return frame;
}

std::vector<CellRun> ChangedRuns(const Frame& last, const Frame& next) {
  std::vector<CellRun> runs;
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    bool open = false;
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      if (last.at(row, column) == next.at(row, column)) continue;
      CellRun* run = open ? &runs.back() : nullptr;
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

std::vector<CellRun> WholeFrame() {
  std::vector<CellRun> runs;
  for (int row = 1; row <= ScreenModel::kRows; ++row) runs.push_back({row, 1, ScreenModel::kColumns});
  return runs;
}

}  // namespace tputil
