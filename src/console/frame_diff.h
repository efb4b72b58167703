// What a terminal renderer draws: a copy of the screen model as last drawn,
// and the runs of cells that differ between two such copies.
#pragma once

#include <array>
#include <vector>

#include "console/cell.h"
#include "console/screen_model.h"

namespace tputil {

struct Frame {
  std::array<Cell, ScreenModel::kRows * ScreenModel::kColumns> cells;
  int cursorRow = 1;
  int cursorColumn = 1;
  bool cursorVisible = true;

  const Cell& at(int row, int column) const { return cells[(row - 1) * ScreenModel::kColumns + (column - 1)]; }
};

Frame CaptureFrame(const ScreenModel& screen);

// Cells `column` to `column + length - 1` of one row, counted from 1.
struct CellRun {
  int row = 1;
  int column = 1;
  int length = 0;
  bool operator==(const CellRun&) const = default;
};

// The changed cells of `next`, row by row, left to right. A gap of a few
// unchanged cells inside a row is drawn along with its neighbours: sending
// them again costs less than moving the terminal's cursor over them.
std::vector<CellRun> ChangedRuns(const Frame& last, const Frame& next);

// Every row whole, for a terminal whose contents are unknown.
std::vector<CellRun> WholeFrame();

}  // namespace tputil
