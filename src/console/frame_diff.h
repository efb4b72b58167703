// What a terminal renderer draws: a frame of terminal cells, made from the
// text screen or from the graphics screen at a scale, as last drawn, and the
// runs of cells that differ between two such frames.
#pragma once

#include <cstdint>
#include <vector>

#include "console/screen_model.h"

namespace tputil {

// A colour of kShaded + n is PC colour n a little lighter or darker: the
// even pattern of an editor grid drawn without lines.
inline constexpr std::uint8_t kShaded = 16;

struct FrameCell {
  char32_t glyph = U' ';
  std::uint8_t foreground = 7;  // PC colours 0-15 (or shaded)
  std::uint8_t background = 0;  // 0-7 on the text screen, 0-15 (or shaded) on the graphics screen
  bool operator==(const FrameCell&) const = default;
};

struct Frame {
  int rows = ScreenModel::kRows;
  int columns = ScreenModel::kColumns;
  std::vector<FrameCell> cells = std::vector<FrameCell>(ScreenModel::kRows * ScreenModel::kColumns);
  // Cells of the graphics screen: half blocks on any of the 16 backgrounds.
  bool graphics = false;
  int cursorRow = 1;
  int cursorColumn = 1;
  bool cursorVisible = true;

  const FrameCell& at(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
  }
  FrameCell& at(int row, int column) { return cells[static_cast<std::size_t>((row - 1) * columns + (column - 1))]; }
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
// them again costs less than moving the terminal's cursor over them. Frames
// of different sizes or kinds differ everywhere.
std::vector<CellRun> ChangedRuns(const Frame& last, const Frame& next);

// Every row of `frame` whole, for a terminal whose contents are unknown.
std::vector<CellRun> WholeFrame(const Frame& frame);

}  // namespace tputil
